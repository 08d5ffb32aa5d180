/*
 * Rebuilds the arguments as UTF-8 from the process's UTF-16 command line, ignoring argc and argv.
 */
#include "cli/CommandLine.h"

#include "platform/WideText.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::string> CommandLineArguments(int, char**)
{
    int count = 0;
    // The array and its strings share one block, which a single LocalFree releases.
    LPWSTR* const wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

QString PathArgument(const std::string& argument)
{
    return QString::fromStdString(argument);
}
