/*
 * Turns the command line into a ProgramOptions record and supplies the usage text. Parsing prints
 * nothing and stops at nothing: flags and the error are only recorded, and acting on them is left
 * to the caller.
 */
#include "app/ProgramOptions.h"

// Arguments are matched whole and case-sensitively, in whatever order they come; repeating one
// changes nothing.
ProgramOptions ParseProgramOptions(std::span<const std::string_view> arguments)
{
    ProgramOptions options;
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.HelpWanted = true;
        } else if (argument == "--version") {
            options.VersionWanted = true;
        } else if (argument == "--service") {
            options.Service = true;
        } else if (options.Error.empty()) {
            // Only the first unknown argument is reported: "--foo -x --service" gives "unknown
            // argument '--foo'" and still sets Service.
            options.Error = "unknown argument '" + std::string(argument) + "'";
        }
    }
    return options;
}

// Written by hand, so an option added to ParseProgramOptions has to be added here too.
std::string ProgramUsageText()
{
    return "Usage: vlagomer [--service]\n"
           "\n"
           "The companion program of the reference moisture meter: live indication,\n"
           "the grade table, grade list files.\n"
           "\n"
           "  --service   also open the window \"Сервисный режим\": calibration, zero\n"
           "              settings, identification, clearing the instrument's grade\n"
           "              table, port lines, raw transfer\n"
           "  -h, --help  print this help and exit\n"
           "  --version   print the version and exit\n";
}
