/*
 * Checks how a raw status frame becomes the texts shown to the user. Each case lists bytes to
 * plant in a zeroed frame and the texts expected back; one parameterised test builds the frame,
 * formats it once and compares the listed fields. A separate test covers the two numeric values
 * returned beside the texts. Byte positions are written out by hand, so a change of frame layout
 * has to be made in the cases too.
 */
#include "protocol/StatusDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Frame = std::array<std::uint8_t, StatusFrameLength>;
using Text = QString StatusTexts::*;

// Bytes are kept in the order they sit in the frame, so a case can spell out either byte order.
struct Bytes {
    int offset;
    std::vector<std::uint8_t> values;
};

// A 16-bit field sent low byte first.
Bytes LowFirst(int offset, std::uint16_t value)
{
    // For example, 10500 is 0x2904 and becomes {0x04, 0x29}. The casts are needed because braces
    // refuse to narrow an int to a byte.
    return {offset, {std::uint8_t(value & 0xFF), std::uint8_t(value >> 8)}};
}

// Writes are applied in list order, so a later one wins where two overlap. Each must end within
// StatusFrameLength, since operator[] does not check the index.
Frame MakeFrame(const std::vector<Bytes>& writes)
{
    Frame frame{};
    for (const Bytes& w : writes)
        for (std::size_t i = 0; i < w.values.size(); ++i)
            frame[w.offset + i] = w.values[i];
    return frame;
}

struct StatusCase {
    const char* name;
    std::vector<Bytes> frame;
    // Fields left out of this list are not compared.
    std::vector<std::pair<Text, const char*>> shown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of a dump of the struct.
void PrintTo(const StatusCase& row, std::ostream* os) { *os << row.name; }

class StatusDisplayTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusDisplayTest, ShowsEachIndicator)
{
    const Frame frame = MakeFrame(GetParam().frame);
    const StatusTexts texts = FormatStatusFrame(frame.data());
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong field of a
    // case.
    for (const auto& [field, expected] : GetParam().shown)
        EXPECT_EQ(texts.*field, QString::fromUtf8(expected));
}

// The bytes 28 B4 show the two byte orders: the first field reads 0x28B4 = 10420, and (10420 -
// 10000) / 1000 = 0.42, while the second reads 0xB428 = 46120, which gives 36.12. The same offset
// of 10000 makes a zero field show -10.0. U1 and U2 rise above 1.0 only when the reading exceeds
// its zero level, hence the cases at 999, 1000 and 30000 against 1000. Grade bytes are shown plus
// one, so 255 has to give 256 and not wrap to 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, StatusDisplayTest,
    ::testing::Values(
        StatusCase{"all_zero",
                   {},
                   {{&StatusTexts::CoefA, "-10.0"},   {&StatusTexts::CoefB, "-10.0"},
                    {&StatusTexts::CoefC, "-10.0"},   {&StatusTexts::Kt, "-10.0"},
                    {&StatusTexts::Wmax, "0.0"},      {&StatusTexts::Ub, "0.0"},
                    {&StatusTexts::GradeNumber, "1"}, {&StatusTexts::GradeCount, "1"},
                    {&StatusTexts::Dt, "-50.0"},      {&StatusTexts::U1_Z, "0"},
                    {&StatusTexts::U2_Z, "0"},        {&StatusTexts::N1, "0"},
                    {&StatusTexts::U1, "1.0"},        {&StatusTexts::N2, "0"},
                    {&StatusTexts::U2, "1.0"},        {&StatusTexts::N3, "0"},
                    {&StatusTexts::Temper, "-323.0"}, {&StatusTexts::Wl, "W = 0.00% об."},
                    {&StatusTexts::K, "0"}}},
        StatusCase{"first_field_high_byte_first",
                   {{0, {0x28, 0xB4}}},
                   {{&StatusTexts::CoefA, "0.42"}, {&StatusTexts::CoefB, "-10.0"}}},
        StatusCase{"second_field_low_byte_first",
                   {{2, {0x28, 0xB4}}},
                   {{&StatusTexts::CoefA, "-10.0"}, {&StatusTexts::CoefB, "36.12"}}},
        StatusCase{"coefficients_and_limits",
                   {LowFirst(4, 10500), LowFirst(6, 10425), LowFirst(8, 2000), LowFirst(10, 6800)},
                   {{&StatusTexts::CoefC, "0.5"},
                    {&StatusTexts::Kt, "0.425"},
                    {&StatusTexts::Wmax, "2.0"},
                    {&StatusTexts::Ub, "6.8"}}},
        StatusCase{"reading_above_zero_level",
                   {LowFirst(20, 30000), LowFirst(16, 1000)},
                   {{&StatusTexts::U1, "1106.3"}, {&StatusTexts::N1, "30000"}, {&StatusTexts::U1_Z, "1000"}}},
        StatusCase{"reading_at_zero_level", {LowFirst(20, 1000), LowFirst(16, 1000)}, {{&StatusTexts::U1, "1.0"}}},
        StatusCase{"reading_below_zero_level", {LowFirst(20, 999), LowFirst(16, 1000)}, {{&StatusTexts::U1, "1.0"}}},
        StatusCase{"second_reading_above_zero_level",
                   {LowFirst(22, 30000), LowFirst(18, 1000), LowFirst(24, 65535)},
                   {{&StatusTexts::U2, "1106.3"}, {&StatusTexts::N2, "30000"}, {&StatusTexts::N3, "65535"}}},
        StatusCase{"correction_enters_temperature",
                   {LowFirst(14, 505), LowFirst(26, 46000)},
                   {{&StatusTexts::Dt, "0.5"}, {&StatusTexts::Temper, "18.8"}}},
        StatusCase{"no_correction", {LowFirst(14, 500)}, {{&StatusTexts::Dt, "0.0"}}},
        StatusCase{"temperature_rounding_to_zero_has_no_sign",
                   {LowFirst(14, 500), LowFirst(26, 43105)},
                   {{&StatusTexts::Temper, "0.0"}}},
        StatusCase{"moisture_half_rounds_away_from_zero", {LowFirst(28, 125)}, {{&StatusTexts::Wl, "W = 0.13% об."}}},
        StatusCase{"moisture_exact_quotient", {LowFirst(28, 1005)}, {{&StatusTexts::Wl, "W = 1.00% об."}}},
        StatusCase{"moisture_plain", {LowFirst(28, 1234)}, {{&StatusTexts::Wl, "W = 1.23% об."}}},
        StatusCase{"grade_numbers_count_from_one",
                   {{12, {0, 31}}},
                   {{&StatusTexts::GradeNumber, "1"}, {&StatusTexts::GradeCount, "32"}}},
        StatusCase{"largest_grade_bytes",
                   {{12, {255, 255}}},
                   {{&StatusTexts::GradeNumber, "256"}, {&StatusTexts::GradeCount, "256"}}},
        StatusCase{"access_code", {LowFirst(30, 65535)}, {{&StatusTexts::K, "65535"}}}));

TEST(StatusDisplayKeptValues, CorrectionAndAccessCodeComeFromTheFrame)
{
    const Frame frame = MakeFrame({LowFirst(14, 505), LowFirst(30, 40000)});
    const StatusTexts texts = FormatStatusFrame(frame.data());
    // Exact comparison works because 0.5, from (505 - 500) / 10, has an exact binary form, as has
    // -50.0 below.
    EXPECT_EQ(texts.TempCorrection, 0.5);
    // 40000 lies above 32767, so a field read as a signed 16-bit number would fail here.
    EXPECT_EQ(texts.AccessCode, 40000);

    const StatusTexts zero = FormatStatusFrame(Frame{}.data());
    EXPECT_EQ(zero.TempCorrection, -50.0);
    EXPECT_EQ(zero.AccessCode, 0);
}

} // namespace
