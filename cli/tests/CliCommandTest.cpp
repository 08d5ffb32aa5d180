// The command line of vlagomer-cli: what each command takes, and one line
// naming the fault for everything else, in Russian or in English.
#include "cli/CliCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr MessageLanguage Russian = MessageLanguage::Russian;
constexpr MessageLanguage English = MessageLanguage::English;

// The vector is a copy, but its views point into string literals in these tests, so the text
// outlives the call. An argument built from a temporary std::string would not.
ParsedCli Parse(std::vector<std::string_view> arguments, MessageLanguage language = Russian)
{
    return ParseCli(arguments, language);
}

// One accepted line. The label becomes the last part of the test's name, so it must be unique in
// the table and hold only letters, digits and underscores.
struct GoodLine {
    const char* label;
    std::vector<std::string_view> arguments;
    // Runs once for each language, so it must not depend on the language. It looks only at the
    // fields its row is about.
    std::function<void(const CliCommand&)> check;
};

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

// Parses the same line in both languages and applies the same check to each result: the language
// may change the texts, not the meaning of the arguments.
TEST_P(GoodLines, GiveTheCommand)
{
    for (const MessageLanguage language : {Russian, English}) {
        const ParsedCli parsed = Parse(GetParam().arguments, language);
        // ASSERT, not EXPECT, because the lines below dereference Command. When it fails the test
        // returns at once, so a fault in Russian hides the English round.
        ASSERT_TRUE(parsed.Command) << parsed.Error;
        EXPECT_TRUE(parsed.Error.empty());
        EXPECT_EQ(parsed.Command->Language, language) << "what the command tells is in the same language";
        GetParam().check(*parsed.Command);
    }
}

// The names read Cli/GoodLines.GiveTheCommand/Ports and so on, from the lambda after the table.
// Limits accepted here have their refused neighbours in BadLines: 30000 is a code, 30001 is not.
INSTANTIATE_TEST_SUITE_P(
    Cli, GoodLines,
    ::testing::Values(
        GoodLine{"Ports", {"ports"}, [](const CliCommand& c) { EXPECT_EQ(c.Action, CliAction::Ports); }},
        GoodLine{"ReadToStandardOutput", {"read", "/dev/ttyUSB0"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Action, CliAction::Read);
                     EXPECT_EQ(c.Port, "/dev/ttyUSB0");
                     // Without -o the name stays empty. That differs from an output named "-",
                     // which the report rows expect to be kept as written.
                     EXPECT_EQ(c.File, "");
                 }},
        GoodLine{"ReadToFileOptionFirst", {"read", "-o", "oils.lbr", "COM1"},
                 [](const CliCommand& c) {
                     // The option takes oils.lbr as its value, so COM1 is the first argument left
                     // over and becomes the port, though it stands last.
                     EXPECT_EQ(c.Port, "COM1");
                     EXPECT_EQ(c.File, "oils.lbr");
                 }},
        GoodLine{"ReadToFileWithEquals", {"read", "COM1", "--output=a b.lbr"},
                 [](const CliCommand& c) { EXPECT_EQ(c.File, "a b.lbr"); }},
        GoodLine{"Write", {"write", "/dev/ttyACM0", "oils.lbr", "--code", "01234"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Action, CliAction::Write);
                     EXPECT_EQ(c.Port, "/dev/ttyACM0");
                     EXPECT_EQ(c.File, "oils.lbr");
                     // A leading zero does not make the number octal: 01234 gives 1234, where an
                     // octal reading would give 668.
                     EXPECT_EQ(c.AccessCode, 1234);
                 }},
        GoodLine{"WriteCodeZero", {"write", "--code=0", "P", "F"},
                 [](const CliCommand& c) {
                     // Zero is a code like others and the lowest one allowed. It must not be
                     // mistaken for a missing --code, which is refused for write.
                     EXPECT_EQ(c.AccessCode, 0);
                     EXPECT_FALSE(c.CutNames);
                 }},
        GoodLine{"WriteHighestCodeCuttingNames", {"write", "P", "--cut-names", "F", "--code", "30000"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.AccessCode, 30000);
                     // The flag takes no value: the F after it must still arrive as the file, not
                     // be swallowed by --cut-names.
                     EXPECT_TRUE(c.CutNames);
                     EXPECT_EQ(c.File, "F");
                 }},
        GoodLine{"PortsOfAnotherTree", {"ports", "--root", "/mnt/other"},
                 [](const CliCommand& c) { EXPECT_EQ(c.Root, "/mnt/other"); }},
        GoodLine{"WatchUntilInterrupted", {"watch", "P"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Action, CliAction::Watch);
                     // No value stands for no time limit. Zero cannot play that part, since
                     // --seconds 0 is refused.
                     EXPECT_FALSE(c.Seconds);
                     EXPECT_EQ(c.CsvFile, "");
                 }},
        GoodLine{"WatchCsvForSeconds", {"watch", "P", "--csv", "-", "--seconds", "2.5"},
                 [](const CliCommand& c) {
                     // A lone "-" is accepted as the option's value, not taken for an option
                     // itself, and is passed on unchanged.
                     EXPECT_EQ(c.CsvFile, "-");
                     // Fractions of a second are allowed; 2.5 has an exact binary form, so plain
                     // equality is enough.
                     EXPECT_EQ(c.Seconds, 2.5);
                     EXPECT_FALSE(c.LocalTime);
                     // Asking for CSV does not fill in a dialect. The parser leaves the field
                     // empty, so code using the command can tell "not asked" from a choice.
                     EXPECT_FALSE(c.Dialect);
                 }},
        GoodLine{"WatchInLocalTimeForExcel", {"watch", "--local-time", "P", "--csv=r.csv", "--csv-dialect=excel"},
                 [](const CliCommand& c) {
                     EXPECT_TRUE(c.LocalTime);
                     // The value is matched in lower case; 'Excel' with a capital is refused.
                     EXPECT_EQ(c.Dialect, CsvDialect::Excel);
                     EXPECT_FALSE(c.CutNames);
                 }},
        GoodLine{"WatchByRfc4180", {"watch", "P", "--csv-dialect", "rfc4180", "--csv", "-"},
                 [](const CliCommand& c) {
                     // The dialect comes before --csv here. The rule that a dialect needs --csv
                     // can therefore be judged only once the whole line has been read, not when
                     // the option is met.
                     EXPECT_EQ(c.Dialect, CsvDialect::Rfc4180);
                     EXPECT_FALSE(c.LocalTime);
                 }},
        GoodLine{"ReportWithoutComparison", {"report", "record.journal", "-o", "p.pdf"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Action, CliAction::Report);
                     EXPECT_EQ(c.Record, "record.journal");
                     EXPECT_EQ(c.File, "p.pdf");
                     EXPECT_TRUE(c.ProcessReadings.empty());
                     EXPECT_EQ(c.PermittedError, "");
                     // The settling limits have values even when nobody gives them: at least 10
                     // readings and a spread of at most 0.05. Changing these defaults must fail
                     // this row.
                     EXPECT_EQ(c.Settled.MinReadings, 10u);
                     EXPECT_EQ(c.Settled.MaxStdDevW, 0.05);
                 }},
        GoodLine{"ReportProcessReadingsInOrder",
                 {"report", "--process", "1.28", "r", "--process=0,90", "--process", "-", "--tolerance", "0,05",
                  "--output", "-", "--min-readings", "20", "--max-sd=0.1"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Record, "r");
                     EXPECT_EQ(c.File, "-");
                     // Repeated --process options add up in the order given, in both spellings,
                     // with a space or with "=". The texts are kept as typed: "0,90" keeps its
                     // comma and "-" holds its place in the list, so later readings do not move
                     // up.
                     EXPECT_EQ(c.ProcessReadings, (std::vector<std::string>{"1.28", "0,90", "-"}));
                     // Kept as text too, comma included, unlike the two limits below, which arrive
                     // as numbers.
                     EXPECT_EQ(c.PermittedError, "0,05");
                     EXPECT_EQ(c.Settled.MinReadings, 20u);
                     // Compared exactly, so the text must parse to the very value the literal 0.1
                     // has.
                     EXPECT_EQ(c.Settled.MaxStdDevW, 0.1);
                 }},
        GoodLine{"ReportWithPorts", {"ports", "--report", "r.txt"},
                 [](const CliCommand& c) { EXPECT_EQ(c.ReportFile, "r.txt"); }},
        GoodLine{"ReportWithWriteBeforeItsArguments", {"write", "--report=a b.txt", "P", "F", "--code", "7"},
                 [](const CliCommand& c) {
                     // The value after "=" is taken whole, space included, and an option standing
                     // before the port and the file does not shift them.
                     EXPECT_EQ(c.ReportFile, "a b.txt");
                     EXPECT_EQ(c.Port, "P");
                     EXPECT_EQ(c.File, "F");
                 }},
        GoodLine{"NoReportUnasked", {"read", "P"}, [](const CliCommand& c) { EXPECT_EQ(c.ReportFile, ""); }}),
    [](const ::testing::TestParamInfo<GoodLine>& info) { return std::string(info.param.label); });

// One refused line, with the part of the message that matters in each language. A row may give
// just a fragment, since the test searches for it anywhere in the error.
struct BadLine {
    const char* label;
    std::vector<std::string_view> arguments;
    const char* russian; // part of the one line
    const char* english;
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

// A refused line yields neither a command nor a help text, only an error, so a caller can tell the
// outcomes apart by which field is filled.
TEST_P(BadLines, NameTheFaultOnOneLine)
{
    for (const MessageLanguage language : {Russian, English}) {
        const char* const error = language == Russian ? GetParam().russian : GetParam().english;
        const ParsedCli parsed = Parse(GetParam().arguments, language);
        EXPECT_FALSE(parsed.Command);
        EXPECT_TRUE(parsed.Help.empty());
        EXPECT_NE(parsed.Error.find(error), std::string::npos) << parsed.Error;
        // Not even a closing line break is allowed: the message must be ready to be put after a
        // prefix and ended by whoever prints it.
        EXPECT_EQ(parsed.Error.find('\n'), std::string::npos);
    }
}

// Some rows fix how a value is cut from the line: "-1" after --code is its value, refused for its
// range and not as an unknown option. An empty value after "=" counts as given but unfit, while an
// option at the end of the line has no value at all.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadLines,
    ::testing::Values(
        BadLine{"Nothing", {}, "не указана команда (см. vlagomer-cli --help)", "no command given"},
        BadLine{"UnknownCommand", {"erase", "COM1"}, "неизвестная команда 'erase'", "unknown command 'erase'"},
        BadLine{"ReadWithoutPort", {"read"}, "read: не указан PORT (см. vlagomer-cli read --help)",
                "read: missing PORT (see vlagomer-cli read --help)"},
        BadLine{"WriteWithoutFile", {"write", "COM1", "--code", "1"}, "не указан FILE.lbr", "missing FILE.lbr"},
        BadLine{"WriteWithoutCode", {"write", "COM1", "oils.lbr"}, "не указан --code N", "missing --code N"},
        BadLine{"CodeNotANumber", {"write", "COM1", "f", "--code", "12a"}, "а не '12a'", "not '12a'"},
        BadLine{"CodeNegative", {"write", "COM1", "f", "--code", "-1"}, "от 0 до 30000", "0 to 30000"},
        BadLine{"CodeTooLarge", {"write", "COM1", "f", "--code", "30001"}, "от 0 до 30000, а не '30001'",
                "0 to 30000, not '30001'"},
        BadLine{"CutNamesOfAnotherCommand", {"read", "COM1", "--cut-names"}, "неизвестный параметр '--cut-names'",
                "unknown option '--cut-names'"},
        BadLine{"OptionOfAnotherCommand", {"read", "COM1", "--code", "1"}, "неизвестный параметр '--code'",
                "unknown option '--code'"},
        BadLine{"OptionWithoutValue", {"watch", "COM1", "--csv"}, "у параметра '--csv' нет значения",
                "'--csv' needs a value"},
        BadLine{"ZeroSeconds", {"watch", "COM1", "--seconds", "0"}, "для --seconds нужно", "--seconds needs"},
        BadLine{"SecondsNotANumber", {"watch", "COM1", "--seconds=soon"}, "а не 'soon'", "not 'soon'"},
        BadLine{"UnknownDialect", {"watch", "COM1", "--csv", "-", "--csv-dialect", "Excel"},
                "для --csv-dialect нужно excel или rfc4180, а не 'Excel'", "--csv-dialect needs excel or rfc4180, not 'Excel'"},
        BadLine{"DialectWithoutCsv", {"watch", "COM1", "--csv-dialect", "excel"}, "--csv-dialect без --csv FILE",
                "--csv-dialect without --csv FILE"},
        BadLine{"LocalTimeOfAnotherCommand", {"read", "COM1", "--local-time"}, "неизвестный параметр '--local-time'",
                "unknown option '--local-time'"},
        BadLine{"ExtraArgument", {"watch", "COM1", "COM2"}, "лишний аргумент 'COM2'", "unexpected argument 'COM2'"},
                BadLine{"EmptyReportName", {"watch", "COM1", "--report="}, "после --report", "after --report"},
        BadLine{"ReportWithoutName", {"read", "COM1", "--report"}, "у параметра '--report' нет значения",
                "'--report' needs a value"},
        BadLine{"PortsTakesNoPort", {"ports", "COM1"}, "лишний аргумент 'COM1'", "unexpected argument 'COM1'"},
        BadLine{"ReportWithoutRecord", {"report", "-o", "p.pdf"}, "report: не указана запись RECORD",
                "report: missing RECORD"},
        BadLine{"ReportWithoutOutput", {"report", "r"}, "не указан -o FILE.pdf", "missing -o FILE.pdf"},
        BadLine{"ProcessReadingNotANumber", {"report", "r", "-o", "p", "--process", "1.2.3"}, "а не '1.2.3'",
                "not '1.2.3'"},
        BadLine{"ProcessReadingEmpty", {"report", "r", "-o", "p", "--process="}, "числом или '-', а не ''",
                "a number or '-', not ''"},
        BadLine{"ToleranceNegative", {"report", "r", "-o", "p", "--tolerance", "-0.1"}, "не меньше 0, а не '-0.1'",
                "at least 0, not '-0.1'"},
        BadLine{"MinReadingsZero", {"report", "r", "-o", "p", "--min-readings", "0"}, "для --min-readings нужно",
                "--min-readings needs"},
        BadLine{"MaxSpreadNotANumber", {"report", "r", "-o", "p", "--max-sd", "wide"}, "а не 'wide'",
                "not 'wide'"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.label); });

// Checks the general help and that of each command in both languages. A new command has to be
// added to the list in the loop by hand, or its help goes untested.
TEST(CliHelp, EveryCommandHasItsOwnAndTheProgramOneForAll)
{
    struct Language {
        MessageLanguage language;
        const char* usage;
        const char* accessCode;
    };
    for (const Language& row : {Language{Russian, "Использование: vlagomer-cli ", "кодом доступа"},
                                Language{English, "Usage: vlagomer-cli ", "access code"}}) {
        SCOPED_TRACE(row.usage);
        const std::string general = Parse({"--help"}, row.language).Help;
        // rfind with position 0 can match only at the very start, so this means "begins with"; a
        // usage line further down gives npos and fails.
        EXPECT_EQ(general.rfind(std::string(row.usage) + "COMMAND", 0), 0u) << general;
        EXPECT_EQ(Parse({"/?"}, row.language).Help, general) << "as Windows programs take it";
        for (const char* command : {"ports", "read", "write", "watch", "report"}) {
            EXPECT_NE(general.find(command), std::string::npos) << command;
            const ParsedCli parsed = Parse({command, "--help"}, row.language);
            EXPECT_FALSE(parsed.Command);
            // The usage text ends in a space, so joining the command gives, for example, "Usage:
            // vlagomer-cli read". This tells a command's own help from the general one, which has
            // COMMAND in that place.
            EXPECT_NE(parsed.Help.find(row.usage + std::string(command)), std::string::npos) << command;
            EXPECT_EQ(Parse({command, "/?"}, row.language).Help, parsed.Help) << command;
        }
        // This line lacks its file and has x for a code, yet must give help. Looking for the
        // access code wording shows that it is write's help in the right language.
        EXPECT_NE(Parse({"write", "COM1", "--help", "--code", "x"}, row.language).Help.find(row.accessCode),
                  std::string::npos)
            << "help wins over the faults of the rest of the line";
    }
}

// The parser only raises a flag and leaves the printing to its caller. With neither a command nor
// an error set, a caller has to look at the flag before treating a missing command as a fault.
TEST(CliVersion, IsAnsweredInPlaceOfACommand)
{
    const ParsedCli parsed = Parse({"--version"});
    EXPECT_TRUE(parsed.VersionWanted);
    EXPECT_FALSE(parsed.Command);
    EXPECT_TRUE(parsed.Error.empty());
}

} // namespace
