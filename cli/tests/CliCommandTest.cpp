// The command line of vlagomer-cli: what each command takes, and one line
// naming the fault for everything else.
#include "cli/CliCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

ParsedCli Parse(std::vector<std::string_view> arguments)
{
    return ParseCli(arguments);
}

struct GoodLine {
    const char* label;
    std::vector<std::string_view> arguments;
    std::function<void(const CliCommand&)> check;
};

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, GiveTheCommand)
{
    const ParsedCli parsed = Parse(GetParam().arguments);
    ASSERT_TRUE(parsed.Command) << parsed.Error;
    EXPECT_TRUE(parsed.Error.empty());
    GetParam().check(*parsed.Command);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, GoodLines,
    ::testing::Values(
        GoodLine{"Ports", {"ports"}, [](const CliCommand& c) { EXPECT_EQ(c.Action, CliAction::Ports); }},
        GoodLine{"ReadToStandardOutput", {"read", "/dev/ttyUSB0"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Action, CliAction::Read);
                     EXPECT_EQ(c.Port, "/dev/ttyUSB0");
                     EXPECT_EQ(c.File, "");
                 }},
        GoodLine{"ReadToFileOptionFirst", {"read", "-o", "oils.lbr", "COM1"},
                 [](const CliCommand& c) {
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
                     EXPECT_EQ(c.AccessCode, 1234);
                 }},
        GoodLine{"WriteCodeZero", {"write", "--code=0", "P", "F"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.AccessCode, 0);
                     EXPECT_FALSE(c.CutNames);
                 }},
        GoodLine{"WriteHighestCodeCuttingNames", {"write", "P", "--cut-names", "F", "--code", "30000"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.AccessCode, 30000);
                     EXPECT_TRUE(c.CutNames);
                     EXPECT_EQ(c.File, "F");
                 }},
        GoodLine{"PortsOfAnotherTree", {"ports", "--root", "/mnt/other"},
                 [](const CliCommand& c) { EXPECT_EQ(c.Root, "/mnt/other"); }},
        GoodLine{"WatchUntilInterrupted", {"watch", "P"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.Action, CliAction::Watch);
                     EXPECT_FALSE(c.Seconds);
                     EXPECT_EQ(c.CsvFile, "");
                 }},
        GoodLine{"WatchCsvForSeconds", {"watch", "P", "--csv", "-", "--seconds", "2.5"},
                 [](const CliCommand& c) {
                     EXPECT_EQ(c.CsvFile, "-");
                     EXPECT_EQ(c.Seconds, 2.5);
                 }}),
    [](const ::testing::TestParamInfo<GoodLine>& info) { return std::string(info.param.label); });

struct BadLine {
    const char* label;
    std::vector<std::string_view> arguments;
    const char* error; // part of the one line
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, NameTheFaultOnOneLine)
{
    const ParsedCli parsed = Parse(GetParam().arguments);
    EXPECT_FALSE(parsed.Command);
    EXPECT_TRUE(parsed.Help.empty());
    EXPECT_NE(parsed.Error.find(GetParam().error), std::string::npos) << parsed.Error;
    EXPECT_EQ(parsed.Error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BadLines,
    ::testing::Values(BadLine{"Nothing", {}, "no command given"},
                      BadLine{"UnknownCommand", {"erase", "COM1"}, "unknown command 'erase'"},
                      BadLine{"ReadWithoutPort", {"read"}, "read: missing PORT"},
                      BadLine{"WriteWithoutFile", {"write", "COM1", "--code", "1"}, "missing FILE.lbr"},
                      BadLine{"WriteWithoutCode", {"write", "COM1", "oils.lbr"}, "missing --code N"},
                      BadLine{"CodeNotANumber", {"write", "COM1", "f", "--code", "12a"}, "not '12a'"},
                      BadLine{"CodeNegative", {"write", "COM1", "f", "--code", "-1"}, "0 to 30000"},
                      BadLine{"CodeTooLarge", {"write", "COM1", "f", "--code", "30001"}, "0 to 30000, not '30001'"},
                      BadLine{"CutNamesOfAnotherCommand", {"read", "COM1", "--cut-names"}, "unknown option '--cut-names'"},
                      BadLine{"OptionOfAnotherCommand", {"read", "COM1", "--code", "1"}, "unknown option '--code'"},
                      BadLine{"OptionWithoutValue", {"watch", "COM1", "--csv"}, "'--csv' needs a value"},
                      BadLine{"ZeroSeconds", {"watch", "COM1", "--seconds", "0"}, "--seconds needs"},
                      BadLine{"SecondsNotANumber", {"watch", "COM1", "--seconds=soon"}, "not 'soon'"},
                      BadLine{"ExtraArgument", {"watch", "COM1", "COM2"}, "unexpected argument 'COM2'"},
                      BadLine{"PortsTakesNoPort", {"ports", "COM1"}, "unexpected argument 'COM1'"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.label); });

TEST(CliHelp, EveryCommandHasItsOwnAndTheProgramOneForAll)
{
    const std::string general = Parse({"--help"}).Help;
    for (const char* command : {"ports", "read", "write", "watch"}) {
        EXPECT_NE(general.find(command), std::string::npos) << command;
        const ParsedCli parsed = Parse({command, "--help"});
        EXPECT_FALSE(parsed.Command);
        EXPECT_NE(parsed.Help.find(std::string("Usage: vlagomer-cli ") + command), std::string::npos) << command;
    }
    EXPECT_NE(Parse({"write", "COM1", "--help", "--code", "x"}).Help.find("access code"), std::string::npos)
        << "help wins over the faults of the rest of the line";
}

TEST(CliVersion, IsAnsweredInPlaceOfACommand)
{
    const ParsedCli parsed = Parse({"--version"});
    EXPECT_TRUE(parsed.VersionWanted);
    EXPECT_FALSE(parsed.Command);
    EXPECT_TRUE(parsed.Error.empty());
}

} // namespace
