// vlagomer-cli: the instrument from a terminal, on the window's own link,
// protocol and grade list code.
#include "cli/CliCommand.h"
#include "cli/Commands.h"

#include <QCoreApplication>

#include <iostream>
#include <vector>

int Failure(const std::string& message)
{
    std::cerr << "vlagomer-cli: " << message << '\n';
    return ExitFailure;
}

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedCli parsed = ParseCli(arguments);
    if (!parsed.Help.empty()) {
        std::cout << parsed.Help;
        return ExitSuccess;
    }
    if (!parsed.Command) {
        std::cerr << "vlagomer-cli: " << parsed.Error << '\n';
        return ExitUsage;
    }
    // The serial workers hand their results to the thread of this object.
    QCoreApplication application(argc, argv);
    try {
        switch (parsed.Command->Action) {
        case CliAction::Ports:
            return ListPorts(*parsed.Command);
        case CliAction::Watch:
            return WatchReadings(*parsed.Command);
        case CliAction::Read:
            return ReadGradeTable(*parsed.Command);
        case CliAction::Write:
            return WriteGradeTable(*parsed.Command);
        }
    } catch (const std::exception& error) {
        return Failure(error.what());
    }
    return ExitFailure;
}
