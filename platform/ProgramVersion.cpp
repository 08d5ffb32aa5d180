/*
 * Joins a program name to VLAGOMER_VERSION, which must be a string literal.
 */
#include "platform/ProgramVersion.h"

std::string VersionText(std::string_view program)
{
    return std::string(program) + " " VLAGOMER_VERSION "\n";
}
