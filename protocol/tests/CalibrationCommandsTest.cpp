// The calibration and service commands as bytes, and the reading and typing
// of their inputs.
#include "protocol/CalibrationCommands.h"

#include "platform/NumberText.h"
#include "protocol/tests/CommandFrameBytes.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using namespace commandbytes;

// One command, already built from its values, and the 34 bytes it must go on the line as.
struct CommandBytesCase {
    const char* Name;
    CommandToStage Command;
    Bytes Expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// struct. A failure then shows the name of the case and not a dump of its bytes.
void PrintTo(const CommandBytesCase& row, std::ostream* out) { *out << row.Name; }

class CommandBytes : public ::testing::TestWithParam<CommandBytesCase> {};

TEST_P(CommandBytes, AreTheFrameTheInstrumentTakes)
{
    // FrameOf starts from a zeroed buffer and cuts it to the command length, so every byte that is
    // sent gets compared, the unused slots too.
    EXPECT_EQ(FrameOf(GetParam().Command), GetParam().Expected);
}

// The expected bytes can be checked by hand. In SetIdent, 4711 is 18 * 256 + 103, hence 00 67 12,
// and 2024 is 7 * 256 + 232, where 232 loses its top bit to the flag, hence 01 68 07. In
// SetAllClamped, 25 scales to 35000 and is held at 30000, hence 00 30 75. The names become parts
// of test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandBytes,
    ::testing::Values(
        // The "Setup" defaults.
        CommandBytesCase{"SetAllDefaults",
                         Built(Command::SetAll, {1.0, 0.42, 0.5, 0.0, 2.0, 6.8}), SetupDefaultsSetAll},
        // Coefficients beyond -10..20 and thousandths beyond 0..30 are clamped.
        CommandBytesCase{"SetAllClamped",
                         Built(Command::SetAll, {-10.5, 25, 20, -10, -1, 31}),
                         Concatenated({{0x88}, Zero, {0x00, 0x30, 0x75}, {0x00, 0x30, 0x75}, Zero, Zero,
                                       {0x00, 0x30, 0x75}, Zero, {0x01, 0x74, 0x01}, Zero, Zero, Trailer})},
        CommandBytesCase{"SetA", Built(Command::SetA, {1.0}),
                         Concatenated({{0x89}, {0x01, 0x78, 0x2A}, Zero, Zero, Zero, Zero, Zero, Zero, Zero, Zero,
                                       Zero, Zero})},
        CommandBytesCase{"SetZero", Built(Command::SetZero, {0.5, 1234, 0}), ZeroSettingsExample},
        // Truncated, not rounded: Dt 0.55 goes as 505, a raw 1234.9 as 1234.
        CommandBytesCase{"SetZeroTruncates", Built(Command::SetZero, {0.55, 1234.9, 40000}),
                         Concatenated({{0x8A}, NoCoefficient, NoCoefficient, NoCoefficient, NoCoefficient, Zero,
                                       Zero, Zero, {0x01, 0x79, 0x01}, {0x01, 0x52, 0x04}, {0x00, 0x30, 0x75},
                                       Trailer})},
        CommandBytesCase{"SetIdent", Built(Command::SetIdent, {4711, 12, 2024, 1234}),
                         Concatenated({{0x84}, {0x00, 0x67, 0x12}, {0x00, 0x0C, 0x00}, {0x01, 0x68, 0x07},
                                       {0x01, 0x52, 0x04}, Zero, Zero, Zero, Zero, Zero, Zero, Zero})},
        CommandBytesCase{"ClearTable", Built(Command::ClearTable, {}), ClearTable}),
    [](const ::testing::TestParamInfo<CommandBytesCase>& info) { return std::string(info.param.Name); });

struct InputTextCase {
    const char* Name;
    const char* Text;
    bool Valid;
};

void PrintTo(const InputTextCase& row, std::ostream* out) { *out << row.Name; }

class InputTexts : public ::testing::TestWithParam<InputTextCase> {};

// Asks the check and the conversion about the same text: whatever IsNumberText accepts must
// convert without an exception, and whatever it refuses must throw.
TEST_P(InputTexts, AreNumbersByTheOneRule)
{
    // The literals are read as UTF-8, which matters for the Cyrillic case.
    const QString text = QString::fromUtf8(GetParam().Text);
    EXPECT_EQ(IsNumberText(text), GetParam().Valid);
    if (GetParam().Valid)
        EXPECT_NO_THROW(CommandValue(text));
    else
        EXPECT_THROW(CommandValue(text), EConvertError);
}

// The pairs to keep apart are a lone point, which is a number, and a lone minus, which is not;
// also blanks around a number, which are accepted, and a decimal comma, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, InputTexts,
    ::testing::Values(InputTextCase{"Decimal", "0.42", true}, InputTextCase{"Whole", "6", true},
                      InputTextCase{"Signed", "-1.5", true}, InputTextCase{"Plus", "+2", true},
                      InputTextCase{"Exponent", "1e3", true}, InputTextCase{"Blanks", "  1.0 ", true},
                      InputTextCase{"LonePoint", ".", true}, InputTextCase{"LoneMinus", "-", false},
                      InputTextCase{"Empty", "", false}, InputTextCase{"Comma", "1,5", false},
                      InputTextCase{"Letters", "abc", false}, InputTextCase{"Cyrillic", "Ф", false},
                      InputTextCase{"Placeholder", "---------------------", false},
                      InputTextCase{"TwoPoints", "1.2.3", false}),
    [](const ::testing::TestParamInfo<InputTextCase>& info) { return std::string(info.param.Name); });

// A plain TEST takes no parameter and does not use the fixture of the same name. The table above
// only shows that a lone point converts; this fixes the value.
TEST(InputTexts, LonePointStandsForZero)
{
    EXPECT_EQ(CommandValue(QStringLiteral(".")), 0.0);
}

TEST(InputTexts, ErrorNamesTheText)
{
    try {
        CommandValue(QStringLiteral("12a"));
        // Reached only if the conversion did not throw; without it the test would pass silently in
        // that case.
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_NE(std::string_view(error.what()).find("'12a'"), std::string_view::npos) << error.what();
    }
}

} // namespace
