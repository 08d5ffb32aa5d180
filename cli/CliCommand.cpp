/*
 * Turns the command-line arguments into a command ready to run, a help text, a version request or
 * an error. ParseCli looks the first argument up in the table from Commands(), sorts the rest into
 * positionals, flags and options, and has Apply check and store each option's value. Rules that
 * span several arguments wait until that walk is over, so the order in which options are typed
 * doesn't matter to them. The command is handed out only once these checks have passed.
 */
#include "cli/CliCommand.h"

#include "cli/Messages.h"

#include "platform/NumberText.h"
#include "protocol/ValueRanges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// One row of the command table. An option listed here also needs a branch in Apply, and a flag
// needs a line in ParseCli that stores it.
struct CommandSyntax {
    CliAction action;
    int positionals; // required arguments after the command
    std::vector<std::string_view> options; // each takes a value
    std::vector<std::string_view> flags;   // each stands alone
    Message help;
};

const std::map<std::string_view, CommandSyntax, std::less<>>& Commands()
{
    // Built on the first call and kept until the program ends, so the reference ParseCli holds to
    // a row stays valid.
    static const std::map<std::string_view, CommandSyntax, std::less<>> commands = {
        {"ports", {CliAction::Ports, 0, {"--root"}, {}, Message::PortsHelp}},
        {"read", {CliAction::Read, 1, {"-o", "--output"}, {}, Message::ReadHelp}},
        {"write", {CliAction::Write, 2, {"--code"}, {"--cut-names"}, Message::WriteHelp}},
        {"watch", {CliAction::Watch, 1, {"--csv", "--csv-dialect", "--seconds"}, {"--local-time"}, Message::WatchHelp}},
#ifdef VLAGOMER_CLI_REPORT
        {"report",
         {CliAction::Report, 1, {"-o", "--output", "--process", "--tolerance", "--min-readings", "--max-sd"}, {},
          Message::ReportHelp}},
#endif
    };
    return commands;
}

// Options every command takes.
constexpr std::string_view CommonOptions[] = {"--report"};

// Applies one option's value; an empty result means it fits.
std::string Apply(CliCommand& command, std::string_view name, std::string_view value)
{
    const Messages say(command.Language);
    if (name == "-o" || name == "--output") {
        // Stored before it is checked: on an error ParseCli drops the whole command, so the bad
        // value goes nowhere.
        command.File = value;
        return value.empty() ? say(Message::EmptyFileNameAfter, {name}) : std::string();
    }
    if (name == "--report") {
        command.ReportFile = value;
        return value.empty() ? say(Message::EmptyFileNameAfter, {name}) : std::string();
    }
    if (name == "--root") {
        command.Root = value;
        return value.empty() ? say(Message::EmptyFolderNameAfterRoot) : std::string();
    }
    if (name == "--csv") {
        command.CsvFile = value;
        return value.empty() ? say(Message::EmptyFileNameAfter, {name}) : std::string();
    }
    if (name == "--process") {
        // Appended rather than overwritten, so the option may be repeated: "--process 1,5
        // --process -" leaves the entries "1,5" and "-".
        command.ProcessReadings.emplace_back(value);
        return value == "-" || TypedNumber(value) ? std::string() : say(Message::ProcessReadingNotANumber, {value});
    }
    if (name == "--tolerance") {
        // The text is kept as typed; the number is parsed here only to test it, and zero is
        // allowed.
        command.PermittedError = value;
        const std::optional<double> permitted = TypedNumber(value);
        return permitted && *permitted >= 0 ? std::string() : say(Message::ToleranceOutOfRange, {value});
    }
    if (name == "--min-readings") {
        int count = 0;
        // The lower bound also protects the cast below: a negative count would become a huge
        // std::size_t.
        if (!TryStrToInt(value, count) || count < 1)
            return say(Message::MinReadingsOutOfRange, {value});
        command.Settled.MinReadings = static_cast<std::size_t>(count);
        return {};
    }
    if (name == "--max-sd") {
        const std::optional<double> spread = TypedNumber(value);
        if (!spread || *spread < 0)
            return say(Message::MaxSpreadOutOfRange, {value});
        command.Settled.MaxStdDevW = *spread;
        return {};
    }
    if (name == "--csv-dialect") {
        if (value == "excel")
            command.Dialect = CsvDialect::Excel;
        else if (value == "rfc4180")
            command.Dialect = CsvDialect::Rfc4180;
        else
            return say(Message::CsvDialectUnknown, {value});
        return {};
    }
    if (name == "--code") {
        int code = 0;
        if (!TryStrToInt(value, code) || !InRange(ValueKind::AccessCode, code))
            return say(Message::AccessCodeOutOfRange,
                       {LowestText(ValueKind::AccessCode), HighestText(ValueKind::AccessCode), value});
        command.AccessCode = code;
        return {};
    }
    // Whatever gets this far is taken for --seconds, the one listed option without a branch above;
    // a new option left without a branch would be read as a time.
    double seconds = 0;
    // The longest run a single timer can count.
    constexpr double MaxSeconds = 2'000'000;
    // NaN makes both comparisons false, so the finiteness test has to catch it. The top value is
    // 2,000,000,000 ms, under the 2,147,483,647 that a 32-bit signed count holds.
    if (!TryStrToFloat(value, seconds) || !std::isfinite(seconds) || seconds <= 0 || seconds > MaxSeconds)
        return say(Message::SecondsOutOfRange, {value});
    command.Seconds = seconds;
    return {};
}

} // namespace

ParsedCli ParseCli(std::span<const std::string_view> arguments, MessageLanguage language)
{
    const Messages say(language);
    ParsedCli parsed;
    if (arguments.empty()) {
        parsed.Error = say(Message::NoCommand);
        return parsed;
    }
    // "/?" as Windows programs take it; no file is named so.
    if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help" || arguments[0] == "/?") {
        parsed.Help = say(Message::GeneralHelp);
        return parsed;
    }
    if (arguments[0] == "--version") {
        parsed.VersionWanted = true;
        return parsed;
    }
    const auto found = Commands().find(arguments[0]);
    if (found == Commands().end()) {
        parsed.Error = say(Message::UnknownCommand, {arguments[0]});
        return parsed;
    }
    const std::string name(found->first);
    const CommandSyntax& syntax = found->second;
    // Puts the command's name in front of the fault; Command is still unset whenever this runs.
    const auto fail = [&](const std::string& error) {
        parsed.Error = say(Message::CommandUsageFault, {name, error});
        return parsed;
    };

    CliCommand command;
    command.Action = syntax.action;
    command.Language = language;
    std::vector<std::string_view> positionals;
    // The default access code of 0 can't tell whether --code was given, so that is remembered
    // apart.
    bool codeGiven = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Arguments are taken in order: help wins over whatever follows it, but a fault before it
        // is reported first.
        if (argument == "--help" || argument == "-h" || argument == "/?") {
            parsed.Help = say(syntax.help);
            return parsed;
        }
        // An empty argument or a lone "-" counts as a positional; testing the length first also
        // keeps the index valid.
        if (argument.size() < 2 || argument[0] != '-') {
            positionals.push_back(argument);
            continue;
        }
        if (std::find(syntax.flags.begin(), syntax.flags.end(), argument) != syntax.flags.end()) {
            command.CutNames = command.CutNames || argument == "--cut-names";
            command.LocalTime = command.LocalTime || argument == "--local-time";
            continue;
        }
        // Only the first '=' splits: "--csv=a=b.csv" gives "--csv" and "a=b.csv". Without one,
        // substr gets npos and takes the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string_view option = argument.substr(0, equals);
        if (std::find(syntax.options.begin(), syntax.options.end(), option) == syntax.options.end()
            && std::find(std::begin(CommonOptions), std::end(CommonOptions), option) == std::end(CommonOptions))
            return fail(say(Message::UnknownOption, {option}));
        // The next argument is the value whatever it looks like, so "-o --help" names a file;
        // advancing i keeps it from being read again as an argument.
        std::string_view value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return fail(say(Message::OptionNeedsValue, {option}));
        if (const std::string error = Apply(command, option, value); !error.empty())
            return fail(error);
        codeGiven = codeGiven || option == "--code";
    }
    if (positionals.size() < static_cast<std::size_t>(syntax.positionals)) {
        if (syntax.action == CliAction::Report)
            return fail(say(Message::MissingRecord));
        // One positional given to write is the port, so the grade file is what is missing.
        return fail(say(syntax.positionals == 2 && positionals.size() == 1 ? Message::MissingGradeFile
                                                                          : Message::MissingPort));
    }
    // Names the first surplus argument: "read A B" allows one, so index 1 gives B.
    if (positionals.size() > static_cast<std::size_t>(syntax.positionals))
        return fail(say(Message::UnexpectedArgument, {positionals[syntax.positionals]}));
    if (syntax.action == CliAction::Write && !codeGiven)
        return fail(say(Message::MissingAccessCode));
    // Apply refuses an empty name, so an empty File here means that the option wasn't given.
    if (syntax.action == CliAction::Report && command.File.empty())
        return fail(say(Message::MissingProtocolFile));
    if (command.Dialect && command.CsvFile.empty())
        return fail(say(Message::CsvDialectWithoutCsv));
    if (syntax.action == CliAction::Report)
        command.Record = positionals[0];
    else if (!positionals.empty())
        command.Port = positionals[0];
    // The count checks above leave write with exactly two positionals, so index 1 exists.
    if (syntax.action == CliAction::Write)
        command.File = positionals[1];
    parsed.Command = command;
    return parsed;
}
