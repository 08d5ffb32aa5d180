/*
 * Joins version and build facts, fixed by macros when this is compiled, into text.
 */
#include "platform/ProgramVersion.h"

std::string VersionText(std::string_view program)
{
    return std::string(program) + " " VLAGOMER_VERSION "\n";
}

std::string BuildText()
{
#if defined(__clang__)
    // Clang defines __GNUC__ too, so it is tested first; otherwise it would be reported as GCC.
    std::string text = "Clang " __clang_version__;
#elif defined(__GNUC__)
    std::string text = "GCC " __VERSION__;
#else
    std::string text = "unknown compiler";
#endif
#if defined(__x86_64__)
    text += ", x86_64";
#elif defined(__i386__)
    text += ", x86";
#elif defined(__aarch64__)
    text += ", arm64";
#endif
#ifdef _WIN32
    text += " Windows";
#else
    text += " Linux";
#endif
    return text + ", " VLAGOMER_BUILD_TYPE;
}
