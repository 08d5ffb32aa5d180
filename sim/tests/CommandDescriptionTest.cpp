// The commands as --verbose tells them, from the program's own frames.
#include "sim/CommandDescription.h"

#include "protocol/tests/CommandFrameBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim {
namespace {

using commandbytes::Built;
using commandbytes::FrameOf;

// Name serves as the test's suffix, for which GoogleTest wants unique names of letters, digits and
// underscores.
struct DescriptionCase {
    const char* Name;
    std::vector<std::uint8_t> Frame;
    const char* Expected;
};

// GoogleTest finds this through the argument's type and prints the row's name on a failure instead
// of a dump of the struct.
void PrintTo(const DescriptionCase& row, std::ostream* out) { *out << row.Name; }

class CommandDescription : public ::testing::TestWithParam<DescriptionCase> {};

// The frames of the set commands come from the Built and FrameOf helpers, not from bytes spelled
// out here, so a row passes when that encoding and DescribeCommand agree on order and scale.
TEST_P(CommandDescription, TellsTheValuesTheInstrumentTakes)
{
    EXPECT_EQ(DescribeCommand(GetParam().Frame), GetParam().Expected);
}

// The rows also fix the number format: coefficients show three decimals, so 0.42 reads 0.420, Dt
// shows one, and U1_Z, U2_Z and the identification values are whole numbers.
INSTANTIATE_TEST_SUITE_P(
    Frames, CommandDescription,
    ::testing::Values(
        DescriptionCase{"SetAll", FrameOf(Built(Command::SetAll, {1.0, 0.42, -0.5, 0.25, 2.0, 6.8})),
                        "set all: A 1.000, B 0.420, C -0.500, Kt 0.250, Wmax 2.000, Ub 6.800"},
        DescriptionCase{"SetA", FrameOf(Built(Command::SetA, {1.25})), "set A: 1.250"},
        DescriptionCase{"SetZero", FrameOf(Built(Command::SetZero, {-2.5, 1234, 0})), "set zero: Dt -2.5, U1_Z 1234, U2_Z 0"},
        DescriptionCase{"SetIdent", FrameOf(Built(Command::SetIdent, {4711, 12, 2024, 1234})),
                        "set identification: serial number 4711, month 12, year 2024, access code 1234"},
        DescriptionCase{"ClearTable", FrameOf(Built(Command::ClearTable, {})), "clear the grade table"},
        DescriptionCase{"Poll", std::vector<std::uint8_t>(PollFrame().begin(), PollFrame().end()),
                        ""},
        DescriptionCase{"Truncated", std::vector<std::uint8_t>{0x88, 0x00, 0x10}, ""}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sim
