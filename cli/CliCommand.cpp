#include "cli/CliCommand.h"

#include "platform/NumberText.h"
#include "protocol/ValueRanges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

const char* const GeneralHelp =
    "Usage: vlagomer-cli COMMAND [ARGUMENTS]\n"
    "Talks to the oil moisture meter over a serial port, as the window does.\n"
    "\n"
    "Commands:\n"
    "  ports                         list the serial devices of this machine\n"
    "  read PORT [-o FILE.lbr]       download the instrument's grade table\n"
    "  write PORT FILE.lbr --code N [--cut-names]\n"
    "                                upload a grade table under the access code\n"
    "  watch PORT [--csv FILE]       print the readings of every poll\n"
    "\n"
    "Run 'vlagomer-cli COMMAND --help' for one command, 'vlagomer-cli --version' for\n"
    "the version.\n"
    "Exit status: 0 success, 1 instrument or link failure, 2 bad usage.\n";

struct CommandSyntax {
    CliAction action;
    int positionals; // required arguments after the command
    std::vector<std::string_view> options; // each takes a value
    std::vector<std::string_view> flags;   // each stands alone
    const char* help;
};

const std::map<std::string_view, CommandSyntax, std::less<>>& Commands()
{
    static const std::map<std::string_view, CommandSyntax, std::less<>> commands = {
        {"ports", {CliAction::Ports, 0, {"--root"}, {},
                   "Usage: vlagomer-cli ports\n"
                   "Lists the serial devices present: /dev/serial/by-id names first (they name\n"
                   "the adapter), then /dev/ttyUSB* and /dev/ttyACM*, then /dev/ttyS* with a UART.\n"
                   "--root DIR looks in DIR/dev and DIR/sys instead (a copy of another system's tree).\n"}},
        {"read", {CliAction::Read, 1, {"-o", "--output"}, {},
                  "Usage: vlagomer-cli read PORT [-o FILE.lbr]\n"
                  "Downloads the instrument's grade table (rows 1 to 31) and writes it as a grade\n"
                  "list file: to exactly the path FILE or, without -o or with \"-o -\", to standard\n"
                  "output. Shows a progress bar when standard error is a terminal.\n"}},
        {"write", {CliAction::Write, 2, {"--code"}, {"--cut-names"},
                   "Usage: vlagomer-cli write PORT FILE.lbr --code N [--cut-names]\n"
                   "Uploads the named rows 1 to 31 of the grade list file into the instrument.\n"
                   "N must be the access code the instrument reports. Nothing is sent when the\n"
                   "code differs, a coefficient of the file is not a number or lies outside\n"
                   "-10.000 to 20.000, or a name is longer than the 15 characters a row holds\n"
                   "(with --cut-names such names are sent cut to 15).\n"}},
        {"watch", {CliAction::Watch, 1, {"--csv", "--seconds"}, {},
                   "Usage: vlagomer-cli watch PORT [--csv FILE] [--seconds N]\n"
                   "Prints the readings of every poll, twice a second: time, W (% by volume),\n"
                   "temperature, grade number, A, B, C, Kt, Wmax, Ub. Runs until Ctrl+C, or for\n"
                   "N seconds. --csv FILE also writes them as CSV with a header row (\"-\":\n"
                   "CSV on standard output in place of the plain lines).\n"}},
    };
    return commands;
}

// Applies one option's value; an empty result means it fits.
std::string Apply(CliCommand& command, std::string_view name, std::string_view value)
{
    if (name == "-o" || name == "--output") {
        command.File = value;
        return value.empty() ? "empty file name after " + std::string(name) : std::string();
    }
    if (name == "--root") {
        command.Root = value;
        return value.empty() ? "empty folder name after --root" : std::string();
    }
    if (name == "--csv") {
        command.CsvFile = value;
        return value.empty() ? "empty file name after --csv" : std::string();
    }
    if (name == "--code") {
        int code = 0;
        if (!TryStrToInt(value, code) || !InRange(ValueKind::AccessCode, code))
            return "access code must be a whole number from " + LowestText(ValueKind::AccessCode) + " to "
                   + HighestText(ValueKind::AccessCode) + ", not '" + std::string(value) + "'";
        command.AccessCode = code;
        return {};
    }
    double seconds = 0;
    // The longest run a single timer can count.
    constexpr double MaxSeconds = 2'000'000;
    if (!TryStrToFloat(value, seconds) || !std::isfinite(seconds) || seconds <= 0 || seconds > MaxSeconds)
        return "--seconds needs a number of seconds above 0 and up to 2000000, not '" + std::string(value) + "'";
    command.Seconds = seconds;
    return {};
}

} // namespace

ParsedCli ParseCli(std::span<const std::string_view> arguments)
{
    ParsedCli parsed;
    if (arguments.empty()) {
        parsed.Error = "no command given (see vlagomer-cli --help)";
        return parsed;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        parsed.Help = GeneralHelp;
        return parsed;
    }
    if (arguments[0] == "--version") {
        parsed.VersionWanted = true;
        return parsed;
    }
    const auto found = Commands().find(arguments[0]);
    if (found == Commands().end()) {
        parsed.Error = "unknown command '" + std::string(arguments[0]) + "' (see vlagomer-cli --help)";
        return parsed;
    }
    const std::string name(found->first);
    const CommandSyntax& syntax = found->second;
    const auto fail = [&](const std::string& error) {
        parsed.Error = name + ": " + error + " (see vlagomer-cli " + name + " --help)";
        return parsed;
    };

    CliCommand command;
    command.Action = syntax.action;
    std::vector<std::string_view> positionals;
    bool codeGiven = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            parsed.Help = syntax.help;
            return parsed;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            positionals.push_back(argument);
            continue;
        }
        if (std::find(syntax.flags.begin(), syntax.flags.end(), argument) != syntax.flags.end()) {
            command.CutNames = true; // the one flag there is
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view option = argument.substr(0, equals);
        if (std::find(syntax.options.begin(), syntax.options.end(), option) == syntax.options.end())
            return fail("unknown option '" + std::string(option) + "'");
        std::string_view value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return fail("option '" + std::string(option) + "' needs a value");
        if (const std::string error = Apply(command, option, value); !error.empty())
            return fail(error);
        codeGiven = codeGiven || option == "--code";
    }
    if (positionals.size() < static_cast<std::size_t>(syntax.positionals))
        return fail(syntax.positionals == 2 && positionals.size() == 1 ? "missing FILE.lbr" : "missing PORT");
    if (positionals.size() > static_cast<std::size_t>(syntax.positionals))
        return fail("unexpected argument '" + std::string(positionals[syntax.positionals]) + "'");
    if (syntax.action == CliAction::Write && !codeGiven)
        return fail("missing --code N: the access code the instrument reports");
    if (!positionals.empty())
        command.Port = positionals[0];
    if (syntax.action == CliAction::Write)
        command.File = positionals[1];
    parsed.Command = command;
    return parsed;
}
