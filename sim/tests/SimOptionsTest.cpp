/*
 * Checks how ParseCommandLine turns arguments into one of several outcomes: filled options, an
 * error text, or a wish for help or the version. Tables of good and bad command lines feed two
 * parameterised tests, one that inspects the parsed options and one that demands a refusal with a
 * reason. The defaults, help and version have tests of their own.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sim {
namespace {

using namespace std::chrono_literals;

// Taking a vector lets the tests pass a braced list. The views do not own their text; here they
// refer to string literals, which outlive the parsing.
ParsedCommandLine Parse(std::vector<std::string_view> arguments)
{
    return ParseCommandLine(arguments);
}

TEST(SimOptions, DefaultsAnswerPromptlyOnANewTerminal)
{
    const ParsedCommandLine parsed = Parse({});
    // Options is empty when parsing yields no run, so it has to be checked before it is
    // dereferenced.
    ASSERT_TRUE(parsed.Options);
    EXPECT_TRUE(parsed.Options->Device.empty());
    EXPECT_TRUE(parsed.Options->Link.empty());
    EXPECT_EQ(parsed.Options->Start.AccessCode, 1234);
    EXPECT_FALSE(parsed.Options->Start.EmptyTable);
    EXPECT_FALSE(parsed.Options->Faults.Silent);
    EXPECT_EQ(parsed.Options->Faults.Delay, 0us);
    EXPECT_FALSE(parsed.Options->Faults.Realtime);
    // No hang-up is expressed by an absent value, not by a time of zero.
    EXPECT_FALSE(parsed.Options->HangupAfter);
}

struct GoodCase {
    const char* Name;
    std::vector<std::string_view> Arguments;
    // Runs after the options are known to exist and looks just at the fields its own arguments
    // set.
    std::function<void(const SimOptions&)> Check;
};

void PrintTo(const GoodCase& row, std::ostream* out) { *out << row.Name; }

class SimOptionsGoodTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(SimOptionsGoodTest, Parses)
{
    const ParsedCommandLine parsed = Parse(GetParam().Arguments);
    // On failure the parser's own error text is printed, which shows why a good line was refused.
    ASSERT_TRUE(parsed.Options) << parsed.Error;
    GetParam().Check(*parsed.Options);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SimOptionsGoodTest,
    ::testing::Values(
        GoodCase{"DeviceAndLink", {"--device", "/dev/ttyUSB0", "--link=COM1"},
                 [](const SimOptions& o) {
                     // The arguments mix both spellings, a value as the next argument and a value
                     // after an equals sign, and both must work.
                     EXPECT_EQ(o.Device, "/dev/ttyUSB0");
                     EXPECT_EQ(o.Link, "COM1");
                 }},
        GoodCase{"Table", {"--table", "sorts/oils.lbr"},
                 [](const SimOptions& o) { EXPECT_EQ(o.TablePath, "sorts/oils.lbr"); }},
        GoodCase{"InstrumentFlags", {"--code", "0", "--empty-table", "--steady", "--seed=42", "--verbose"},
                 [](const SimOptions& o) {
                     // Zero is the lowest code tested as valid; with 30000 accepted and 30001
                     // refused in the other tables, the limits are pinned at both ends.
                     EXPECT_EQ(o.Start.AccessCode, 0);
                     EXPECT_TRUE(o.Start.EmptyTable);
                     EXPECT_TRUE(o.Steady);
                     EXPECT_EQ(o.Seed, 42u);
                     EXPECT_TRUE(o.Verbose);
                 }},
        GoodCase{"HighestCode", {"--code=30000"}, [](const SimOptions& o) { EXPECT_EQ(o.Start.AccessCode, 30000); }},
        GoodCase{"Faults",
                 {"--silent", "--delay", "300", "--split", "20,12", "--split-pause=5", "--extra", "2",
                  "--garbage", "3", "--realtime"},
                 [](const SimOptions& o) {
                     EXPECT_TRUE(o.Faults.Silent);
                     // The bare number is read as milliseconds, while --hangup-after takes
                     // seconds, so 0.25 there means 250 ms.
                     EXPECT_EQ(o.Faults.Delay, 300ms);
                     EXPECT_EQ(o.Faults.Split, (std::vector<std::size_t>{20, 12}));
                     EXPECT_EQ(o.Faults.SplitPause, 5ms);
                     EXPECT_EQ(o.Faults.Extra, 2u);
                     EXPECT_EQ(o.Faults.Garbage, 3u);
                     EXPECT_TRUE(o.Faults.Realtime);
                 }},
        GoodCase{"HangupInFractionsOfASecond", {"--hangup-after", "0.25"},
                 [](const SimOptions& o) { EXPECT_EQ(o.HangupAfter, 250ms); }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadCase {
    const char* Name;
    std::vector<std::string_view> Arguments;
};

void PrintTo(const BadCase& row, std::ostream* out) { *out << row.Name; }

class SimOptionsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(SimOptionsBadTest, IsRefusedWithAReason)
{
    const ParsedCommandLine parsed = Parse(GetParam().Arguments);
    // A refusal must leave no options behind, so a caller cannot start a run from a half-read
    // command line.
    EXPECT_FALSE(parsed.Options);
    EXPECT_FALSE(parsed.HelpWanted);
    EXPECT_FALSE(parsed.Error.empty());
}

// Several rows sit just beyond what is accepted: "12a" begins with a valid number, "20," ends in
// an empty piece, and "inf" is a spelling that number parsers commonly accept. The last row joins
// two options that are valid alone but contradict each other.
INSTANTIATE_TEST_SUITE_P(CommandLines, SimOptionsBadTest,
    ::testing::Values(BadCase{"UnknownOption", {"--loud"}},
                      BadCase{"MissingValue", {"--code"}},
                      BadCase{"CodeTooLarge", {"--code", "30001"}},
                      BadCase{"CodeNegative", {"--code", "-1"}},
                      BadCase{"CodeNotANumber", {"--code", "12a"}},
                      BadCase{"EmptySplitPiece", {"--split", "20,"}},
                      BadCase{"ZeroSplitPiece", {"--split", "0"}},
                      BadCase{"NegativeDelay", {"--delay=-5"}},
                      BadCase{"HangupNotFinite", {"--hangup-after", "inf"}},
                      BadCase{"ValueOnAFlag", {"--silent=yes"}},
                      BadCase{"EmptyLink", {"--link="}},
                      BadCase{"TableAndEmptyTable", {"--table", "oils.lbr", "--empty-table"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SimOptions, HelpIsAskedForWithEitherSpelling)
{
    // A valid option before --help must not hide the request.
    EXPECT_TRUE(Parse({"--code", "5", "--help"}).HelpWanted);
    EXPECT_TRUE(Parse({"-h"}).HelpWanted);
    EXPECT_NE(UsageText().find("--hangup-after"), std::string::npos);
}

TEST(SimOptions, VersionIsAskedForInPlaceOfARun)
{
    const ParsedCommandLine parsed = Parse({"--steady", "--version"});
    EXPECT_TRUE(parsed.VersionWanted);
    // As with a refusal, Options stays empty, so asking for the version cannot also start the
    // simulator.
    EXPECT_FALSE(parsed.Options);
    EXPECT_FALSE(Parse({"--steady"}).VersionWanted);
}

} // namespace
} // namespace sim
