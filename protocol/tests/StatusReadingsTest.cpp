/*
 * Checks the table-driven reading of a status frame at three levels: the raw number, the scaled
 * value and the finished text. The parameterised cases plant literal bytes in a zeroed frame and
 * compare texts, which pins down offsets, byte order, scaling and rounding. The last test walks
 * the StatusReadings table itself, writing a number through each row that has bytes in the frame
 * and reading it back. That round trip would still pass if writing and reading shared a wrong byte
 * order, so the literal cases are needed beside it.
 */
#include "protocol/StatusReadings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Frame = std::array<std::uint8_t, StatusFrameLength>;

// One run of bytes to plant, in frame order. Keeping them as bytes lets a case set a field that is
// sent high byte first, or two neighbouring one-byte fields at once.
struct Bytes {
    int offset;
    std::vector<std::uint8_t> values;
};

// A 16-bit field sent low byte first.
Bytes LowFirst(int offset, std::uint16_t value)
{
    // The low byte goes first: 2000 is 0x07D0 and becomes {0xD0, 0x07}.
    return {offset, {std::uint8_t(value & 0xFF), std::uint8_t(value >> 8)}};
}

Frame MakeFrame(const std::vector<Bytes>& writes)
{
    // The braces zero the whole array; without them the bytes no case writes would be
    // indeterminate.
    Frame frame{};
    for (const Bytes& w : writes)
        for (std::size_t i = 0; i < w.values.size(); ++i)
            frame[w.offset + i] = w.values[i];
    return frame;
}

struct StatusCase {
    const char* name;
    std::vector<Bytes> frame;
    // Only the readings named here are compared, so a new reading needs an entry of its own to be
    // covered.
    std::vector<std::pair<Reading, const char*>> shown;
};

void PrintTo(const StatusCase& row, std::ostream* os) { *os << row.name; }

class StatusReadingsTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusReadingsTest, ShowsEachIndicator)
{
    const Frame frame = MakeFrame(GetParam().frame);
    // The reading's number is added to the message because a case may compare many readings, and
    // two of them can expect the same text.
    for (const auto& [reading, expected] : GetParam().shown)
        EXPECT_EQ(ReadingText(frame, reading), expected) << "reading " << int(reading);
}

// With a zero temperature field and a correction of -50.0 the result is -323.0, so the scale
// starts at -273 before correction. Raw 43105 with no correction falls so close to zero that it
// rounds to 0.0, and the text must not be "-0.0". For moisture, 125 / 1000 is 0.125, an exact tie
// in binary, and gives 0.13 where rounding half to even would give 0.12. In contrast, 1005 / 1000
// is stored slightly below 1.005 and so gives 1.00.
INSTANTIATE_TEST_SUITE_P(
    Frames, StatusReadingsTest,
    ::testing::Values(
        StatusCase{"all_zero",
                   {},
                   {{Reading::A, "-10.0"},   {Reading::B, "-10.0"},
                    {Reading::C, "-10.0"},   {Reading::Kt, "-10.0"},
                    {Reading::Wmax, "0.0"},      {Reading::Ub, "0.0"},
                    {Reading::GradeNumber, "1"}, {Reading::GradeCount, "1"},
                    {Reading::Dt, "-50.0"},      {Reading::U1Zero, "0"},
                    {Reading::U2Zero, "0"},        {Reading::N1, "0"},
                    {Reading::U1, "1.0"},        {Reading::N2, "0"},
                    {Reading::U2, "1.0"},        {Reading::N3, "0"},
                    {Reading::Temperature, "-323.0"}, {Reading::W, "0.00"},
                    {Reading::AccessCode, "0"}}},
        StatusCase{"first_field_high_byte_first",
                   {{0, {0x28, 0xB4}}},
                   {{Reading::A, "0.42"}, {Reading::B, "-10.0"}}},
        StatusCase{"second_field_low_byte_first",
                   {{2, {0x28, 0xB4}}},
                   {{Reading::A, "-10.0"}, {Reading::B, "36.12"}}},
        StatusCase{"coefficients_and_limits",
                   {LowFirst(4, 10500), LowFirst(6, 10425), LowFirst(8, 2000), LowFirst(10, 6800)},
                   {{Reading::C, "0.5"},
                    {Reading::Kt, "0.425"},
                    {Reading::Wmax, "2.0"},
                    {Reading::Ub, "6.8"}}},
        StatusCase{"reading_above_zero_level",
                   {LowFirst(20, 30000), LowFirst(16, 1000)},
                   {{Reading::U1, "1106.3"}, {Reading::N1, "30000"}, {Reading::U1Zero, "1000"}}},
        StatusCase{"reading_at_zero_level", {LowFirst(20, 1000), LowFirst(16, 1000)}, {{Reading::U1, "1.0"}}},
        StatusCase{"reading_below_zero_level", {LowFirst(20, 999), LowFirst(16, 1000)}, {{Reading::U1, "1.0"}}},
        StatusCase{"second_reading_above_zero_level",
                   {LowFirst(22, 30000), LowFirst(18, 1000), LowFirst(24, 65535)},
                   {{Reading::U2, "1106.3"}, {Reading::N2, "30000"}, {Reading::N3, "65535"}}},
        StatusCase{"correction_enters_temperature",
                   {LowFirst(14, 505), LowFirst(26, 46000)},
                   {{Reading::Dt, "0.5"}, {Reading::Temperature, "18.8"}}},
        StatusCase{"no_correction", {LowFirst(14, 500)}, {{Reading::Dt, "0.0"}}},
        StatusCase{"temperature_rounding_to_zero_has_no_sign",
                   {LowFirst(14, 500), LowFirst(26, 43105)},
                   {{Reading::Temperature, "0.0"}}},
        StatusCase{"moisture_half_rounds_away_from_zero", {LowFirst(28, 125)}, {{Reading::W, "0.13"}}},
        StatusCase{"moisture_exact_quotient", {LowFirst(28, 1005)}, {{Reading::W, "1.00"}}},
        StatusCase{"moisture_plain", {LowFirst(28, 1234)}, {{Reading::W, "1.23"}}},
        StatusCase{"grade_numbers_count_from_one",
                   {{12, {0, 31}}},
                   {{Reading::GradeNumber, "1"}, {Reading::GradeCount, "32"}}},
        StatusCase{"largest_grade_bytes",
                   {{12, {255, 255}}},
                   {{Reading::GradeNumber, "256"}, {Reading::GradeCount, "256"}}},
        StatusCase{"access_code", {LowFirst(30, 65535)}, {{Reading::AccessCode, "65535"}}}));

TEST(StatusReadingValues, CorrectionAndAccessCodeComeFromTheFrame)
{
    const Frame frame = MakeFrame({LowFirst(14, 505), LowFirst(30, 40000)});
    // The correction is checked as a scaled value, (505 - 500) / 10 = 0.5, and the access code as
    // the raw number from the frame.
    EXPECT_EQ(ReadingValue(frame, Reading::Dt), 0.5);
    EXPECT_EQ(RawReading(frame, Reading::AccessCode), 40000);

    const Frame zero{};
    EXPECT_EQ(ReadingValue(zero, Reading::Dt), -50.0);
    EXPECT_EQ(RawReading(zero, Reading::AccessCode), 0);
}

// The fields of the table lie side by side over the whole frame, none over
// another, and each gives back the number written into it.
TEST(StatusReadingTable, FieldsTileTheFrameAndGiveBackTheirNumbers)
{
    const auto width = [](const ReadingRow& row) { return row.Order == ByteOrder::OneByte ? 1 : 2; };
    // Distinct for every field, and filling a field of either width.
    const auto numberOf = [&](const ReadingRow& row) {
        // A one-byte field at offset 12 would get 0xAC, a two-byte one at 14 would get 0xA00E. The
        // one-byte form fits its byte up to offset 95.
        return static_cast<std::uint16_t>((width(row) == 1 ? 0xA0 : 0xA000) + row.Offset);
    };
    std::array<int, StatusFrameLength> owners{};
    StatusFrameBytes frame{};
    for (const ReadingRow& row : StatusReadings) {
        // A negative offset marks a row with no bytes of its own in the frame, so there is nothing
        // to write or count.
        if (row.Offset < 0)
            continue;
        // at() throws if a field runs past the end of the frame, which fails the test instead of
        // touching memory outside the array.
        for (int at = row.Offset; at < row.Offset + width(row); ++at)
            ++owners.at(static_cast<std::size_t>(at));
        PutRawReading(frame, row.Id, numberOf(row));
    }
    // A count of 0 means a gap between fields and 2 or more means an overlap.
    for (std::size_t at = 0; at < owners.size(); ++at)
        EXPECT_EQ(owners[at], 1) << "byte " << at;
    // Reading back waits until all rows are written, so a field damaged by a later write shows up.
    for (const ReadingRow& row : StatusReadings) {
        if (row.Offset >= 0) {
            EXPECT_EQ(RawReading(frame, row.Id), numberOf(row)) << "reading " << int(row.Id);
        }
    }
}

} // namespace
