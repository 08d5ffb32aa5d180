#pragma once
// The command line of vlagomer-cli as UTF-8 text, whatever the system hands
// over, and the files its path arguments name.
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

// The arguments after the program name. POSIX: argv as it is. Windows: the
// UTF-16 command line, since argv is in the ANSI code page, which holds
// neither a Cyrillic name under an English system nor "Ø" under a Russian one.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The file a path argument names, for Qt's file classes.
QString PathArgument(const std::string& argument);

// The same for the standard library's file streams, which take a narrow
// name in the ANSI code page on Windows.
inline std::filesystem::path FilesystemPath(const std::string& argument)
{
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}
