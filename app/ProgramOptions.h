#pragma once
// The command line of vlagomer. Without options the program is the plain
// main window; --service also opens the service window.
#include <span>
#include <string>
#include <string_view>

struct ProgramOptions {
    bool Service = false;
    bool HelpWanted = false; // --help or -h anywhere: print the usage, nothing else
    bool VersionWanted = false; // --version anywhere: print the version, nothing else
    std::string Error;       // an argument the program does not know; empty when all were understood
    std::string UnknownArgument; // the first such argument, as given
};

// The arguments after the program name, after the toolkit has taken its own.
// "/?" is help too, as Windows programs take it.
ProgramOptions ParseProgramOptions(std::span<const std::string_view> arguments);

// In Russian, as the window speaks, or in English for a user whose locale
// is English: the first set of LC_ALL, LC_MESSAGES and LANG starting with
// "en", as vlagomer-cli chooses; on Windows without them, the user's
// interface language.
std::string ProgramUsageText(bool english);
bool UsageInEnglish();

// The refusal of an unknown argument, with where to find the usage.
std::string UnknownArgumentText(const std::string& argument, bool english);
