/*
 * Checks the frame builders and the two decoders byte by byte against literals. The order follows
 * the layers: first single triples, then scaled coefficients, then whole command and grade frames,
 * and last the status fields and grade replies. Tests about bytes a builder leaves alone or clears
 * start from a buffer holding a known non-zero pattern or an earlier frame, since a zeroed one
 * would hide the difference.
 */
#include "protocol/Frames.h"
#include "protocol/StatusReadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes bytes from `from` up to but not including `to`; both must lie within the 43 bytes of the
// buffer.
Bytes Slice(const FrameBuffer& frame, int from, int to)
{
    return Bytes(frame.begin() + from, frame.begin() + to);
}

Bytes ToBytes(const Triple& t) { return Bytes(t.begin(), t.end()); }

// Shared by two suites that read `value` differently: EncodeTripleTest takes it as the number to
// encode, CoefficientTest as a coefficient still to be scaled.
struct TripleCase {
    const char* name;
    double value;
    Triple expected;
};

// Lets GoogleTest print the name of the case on a failure; it must stand in the same namespace as
// TripleCase to be found.
void PrintTo(const TripleCase& row, std::ostream* os) { *os << row.name; }

class EncodeTripleTest : public ::testing::TestWithParam<TripleCase> {};

TEST_P(EncodeTripleTest, Encodes)
{
    EXPECT_EQ(ToBytes(EncodeTriple(GetParam().value)), ToBytes(GetParam().expected));
}

// The values sit on both sides of each edge: 127 and 128 for the flag, 255 and 256 for the carry
// into the high byte, 30000 and 30001 for the clamp. 500 is 256 + 244, and 244 without its top bit
// is 0x74, hence 01 74 01.
INSTANTIATE_TEST_SUITE_P(
    Values, EncodeTripleTest,
    ::testing::Values(TripleCase{"zero", 0, {0x00, 0x00, 0x00}},
                      TripleCase{"largest_without_flag", 127, {0x00, 0x7F, 0x00}},
                      TripleCase{"low_top_bit", 128, {0x01, 0x00, 0x00}},
                      TripleCase{"low_byte_full", 255, {0x01, 0x7F, 0x00}},
                      TripleCase{"high_byte", 256, {0x00, 0x00, 0x01}},
                      TripleCase{"correction_zero", 500, {0x01, 0x74, 0x01}},
                      TripleCase{"small", 6, {0x00, 0x06, 0x00}},
                      TripleCase{"coefficient_zero", 10000, {0x00, 0x10, 0x27}},
                      TripleCase{"fraction_truncated", 12345.9, {0x00, 0x39, 0x30}},
                      TripleCase{"maximum", 30000, {0x00, 0x30, 0x75}},
                      TripleCase{"above_maximum_clamped", 30001, {0x00, 0x30, 0x75}},
                      TripleCase{"negative_clamped", -5, {0x00, 0x00, 0x00}},
                      TripleCase{"not_a_number", std::numeric_limits<double>::quiet_NaN(), {0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own, so that the same kind of case can run through the scaling as well.
class CoefficientTest : public ::testing::TestWithParam<TripleCase> {};

TEST_P(CoefficientTest, ScalesThenEncodes)
{
    EXPECT_EQ(ToBytes(EncodeTriple(Scaled(ValueKind::Coefficient, GetParam().value))),
              ToBytes(GetParam().expected));
}

// 1.0 becomes 11000, which is 42 * 256 + 248, hence 01 78 2A. The values out of range become -500
// and 35000, and the encoder holds them at 0 and 30000.
INSTANTIATE_TEST_SUITE_P(
    Values, CoefficientTest,
    ::testing::Values(TripleCase{"one", 1.0, {0x01, 0x78, 0x2A}},
                      // 0.42 * 1000 + 10000 must stay 10420 in double precision, not drop to 10419.
                      TripleCase{"point_four_two", 0.42, {0x01, 0x34, 0x28}},
                      TripleCase{"below_range", -10.5, {0x00, 0x00, 0x00}},
                      TripleCase{"above_range", 25, {0x00, 0x30, 0x75}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandFrame, ClearTableIsCodeThenCoefficientZeroThenZeros)
{
    FrameBuffer frame{};
    WriteCommandFrame(frame, CmdClearTable, {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Bytes expected{0x85, 0x00, 0x10, 0x27};
    // Pads with zeros to the 34 bytes of a command, so the ten unused slots are compared too.
    expected.resize(CommandFrameLength, 0x00);
    EXPECT_EQ(Slice(frame, 0, CommandFrameLength), expected);
}

TEST(CommandFrame, SetAllCarriesTheCalibrationSetInItsScalings)
{
    FrameBuffer frame{};
    WriteCommandFrame(frame, CmdSetAll,
                      {Scaled(ValueKind::Coefficient, 1.0), Scaled(ValueKind::Coefficient, 0.42),
                       Scaled(ValueKind::Coefficient, 0.5), Scaled(ValueKind::Coefficient, 0.0),
                       Scaled(ValueKind::Thousandths, 2.0), Scaled(ValueKind::Thousandths, 6.8), 0, 500, 0, 0, 6});
    // After the code the bytes go in threes, one triple per slot. 6.8 must arrive as 6800, which
    // is 26 * 256 + 144, hence 01 10 1A; a product just below 6800 would be truncated to 6799 and
    // change the low byte.
    const Bytes expected{0x88, 0x01, 0x78, 0x2A, 0x01, 0x34, 0x28, 0x00, 0x04, 0x29, 0x00, 0x10,
                         0x27, 0x01, 0x50, 0x07, 0x01, 0x10, 0x1A, 0x00, 0x00, 0x00, 0x01, 0x74,
                         0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00};
    EXPECT_EQ(Slice(frame, 0, CommandFrameLength), expected);
}

TEST(CommandFrame, ZeroSettingsTruncateCorrectionAndRawValues)
{
    FrameBuffer frame{};
    WriteCommandFrame(frame, CmdSetZero,
                      {10000, 10000, 10000, 10000, 0, 0, 0, Scaled(ValueKind::Correction, 0.5),
                       Scaled(ValueKind::Raw, 1234), Scaled(ValueKind::Raw, 0), 6});
    // Byte 22 is where slot 7 starts (1 + 3 * 7), so the slice holds the last four slots: the
    // correction as 505, 1234, 0 and 6.
    EXPECT_EQ(Slice(frame, 22, 34), (Bytes{0x01, 0x79, 0x01, 0x01, 0x52, 0x04, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00}));
}

TEST(CommandFrame, WritingLeavesTheTailOfALongerFrame)
{
    FrameBuffer frame;
    // A filler no builder writes here, so an untouched byte can be told from one set to zero.
    frame.fill(0x55);
    WriteCommandFrame(frame, CmdSetA, {Scaled(ValueKind::Coefficient, 1.0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(frame[0], CmdSetA);
    EXPECT_EQ(Slice(frame, 1, 4), (Bytes{0x01, 0x78, 0x2A}));
    EXPECT_EQ(Slice(frame, 34, 43), Bytes(9, 0x55));
}

TEST(GradeRowFrame, CyrillicNameTravelsAsSevenBitPairsPaddedWithBlanks)
{
    FrameBuffer frame{};
    // Five characters above 0x7F, each sent as its low seven bits and a flag of 1: 0xCD becomes 4D
    // 01.
    BuildGradeRowFrame(frame, 4, 1.0, 0.42, 0.5, "\xCD\xE5\xF4\xF2\xFC");
    EXPECT_EQ(Slice(frame, 0, 11),
              (Bytes{0x80, 0x04, 0x01, 0x78, 0x2A, 0x01, 0x34, 0x28, 0x00, 0x04, 0x29}));
    Bytes pairs{0x4D, 0x01, 0x65, 0x01, 0x74, 0x01, 0x72, 0x01, 0x7C, 0x01};
    // Five pairs for the name and ten for the padding make the thirty bytes from 11 to 40.
    for (int i = 0; i < 10; ++i) {
        pairs.push_back(0x20);
        pairs.push_back(0x00);
    }
    EXPECT_EQ(Slice(frame, 11, 41), pairs);
    // The builder does not write the last two bytes of the row frame; they are zero because the
    // buffer started so.
    EXPECT_EQ(Slice(frame, 41, 43), (Bytes{0x00, 0x00}));
}

TEST(GradeRowFrame, OnlyTheFirstFifteenCharactersOfALongNameAreSent)
{
    FrameBuffer frame{};
    // The name has twenty characters, so P to T must be dropped. The letters are plain ASCII, and
    // each flag is therefore 0.
    BuildGradeRowFrame(frame, 0, 0, 0, 0, "ABCDEFGHIJKLMNOPQRST");
    Bytes pairs;
    for (char ch : std::string("ABCDEFGHIJKLMNO")) {
        pairs.push_back(static_cast<std::uint8_t>(ch));
        pairs.push_back(0x00);
    }
    EXPECT_EQ(Slice(frame, 11, 41), pairs);
    EXPECT_EQ(Slice(frame, 41, 43), (Bytes{0x00, 0x00}));
}

TEST(GradeEndFrame, CarriesTheRowCountAndZerosWhereTheLastRowLeftNameBytes)
{
    FrameBuffer frame{};
    // Thirteen characters reach byte 36, so the row leaves 0x01 in byte 32 and 0x6B in byte 33.
    // The end frame, written into the same buffer, has to clear both.
    BuildGradeRowFrame(frame, 2, 1, 1, 1, "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC");
    BuildGradeEndFrame(frame, 3);
    Bytes expected{0x81, 0x03};
    expected.resize(CommandFrameLength, 0x00);
    EXPECT_EQ(Slice(frame, 0, CommandFrameLength), expected);
}

TEST(RowRequestFrame, CarriesTheIndexAndZeros)
{
    FrameBuffer frame;
    // Starts from non-zero bytes, so the zeros expected after the index must come from the
    // builder.
    frame.fill(0x77);
    BuildRowRequestFrame(frame, 30);
    Bytes expected{0x90, 30};
    expected.resize(CommandFrameLength, 0x00);
    EXPECT_EQ(Slice(frame, 0, CommandFrameLength), expected);
}

TEST(StatusFrame, FirstFieldIsHighByteFirstAndTheRestLowByteFirst)
{
    std::uint8_t frame[StatusFrameLength]{};
    // A and B get the same two bytes in opposite order, and both must read 0x2AF8, which is 11000.
    frame[0] = 0x2A;
    frame[1] = 0xF8;
    frame[2] = 0xF8;
    frame[3] = 0x2A;
    EXPECT_EQ(RawReading(frame, Reading::A), 11000);
    EXPECT_EQ(RawReading(frame, Reading::B), 11000);

    // With the bytes of B turned round, the low-first rule gives 0xF82A, which is 63530, so B is
    // not read the way A is.
    frame[2] = 0x2A;
    frame[3] = 0xF8;
    EXPECT_EQ(RawReading(frame, Reading::B), 63530);
}

TEST(StatusFrame, EveryFieldAtItsOffset)
{
    std::uint8_t frame[StatusFrameLength];
    // Each byte holds its index plus one, so no two are alike and a wrong offset or byte order
    // changes the result. B, at bytes 2 and 3, must read 3 + 4 * 256 = 1027.
    for (int i = 0; i < StatusFrameLength; ++i)
        frame[i] = static_cast<std::uint8_t>(i + 1);
    auto lowFirst = [](int offset) { return (offset + 1) | (offset + 2) << 8; };
    // U1 and U2 are left out because they are computed and have no field of their own.
    const std::pair<Reading, int> fields[] = {
        {Reading::A, 1 << 8 | 2},         {Reading::B, lowFirst(2)},       {Reading::C, lowFirst(4)},
        {Reading::Kt, lowFirst(6)},       {Reading::Wmax, lowFirst(8)},    {Reading::Ub, lowFirst(10)},
        {Reading::GradeNumber, 13},       {Reading::GradeCount, 14},       {Reading::Dt, lowFirst(14)},
        {Reading::U1Zero, lowFirst(16)},  {Reading::U2Zero, lowFirst(18)}, {Reading::N1, lowFirst(20)},
        {Reading::N2, lowFirst(22)},      {Reading::N3, lowFirst(24)},     {Reading::Temperature, lowFirst(26)},
        {Reading::W, lowFirst(28)},       {Reading::AccessCode, lowFirst(30)},
    };
    for (const auto& [reading, expected] : fields)
        EXPECT_EQ(RawReading(frame, reading), expected) << "reading " << int(reading);
}

// Writes the four bytes of a float lowest first, the order in which ReadGradeReply puts them
// together; `at` needs room for all four.
void PutSingle(std::uint8_t* at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

TEST(GradeReply, NameHasItsFirstTwoCharactersSwappedAndCoefficientsAreOffset)
{
    std::uint8_t reply[GradeReplyLength]{};
    const char wire[] = "BAcdefghijklmnop"; // the instrument sends the second character first
    // Copies sixteen characters and leaves out the terminating null of the literal, which would
    // otherwise land in the first coefficient.
    std::memcpy(reply, wire, GradeReplyNameLength);
    PutSingle(reply + 16, 11000.0f);
    PutSingle(reply + 20, 10420.0f);
    PutSingle(reply + 24, 9500.0f);

    const GradeReply row = ReadGradeReply(reply);
    EXPECT_FALSE(row.EndMarker);
    EXPECT_EQ(row.Name1251, "ABcdefghijklmnop");
    EXPECT_EQ(row.A, 1.0f);
    // An exact comparison: (10420 - 10000) / 1000 is computed in double and rounded to single,
    // which gives the same float as the literal.
    EXPECT_EQ(row.B, 0.42f);
    EXPECT_EQ(row.C, -0.5f);
}

TEST(GradeReply, ZeroFirstByteEndsTheTableWhateverFollows)
{
    std::uint8_t reply[GradeReplyLength];
    // Everything after byte 0 looks like an ordinary row, so only the zero in front can end the
    // table. The name must stay empty although its bytes are there.
    std::memset(reply, 0x41, sizeof reply);
    reply[0] = 0x00;
    const GradeReply row = ReadGradeReply(reply);
    EXPECT_TRUE(row.EndMarker);
    EXPECT_TRUE(row.Name1251.empty());
}

} // namespace
