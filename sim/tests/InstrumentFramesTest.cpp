/*
 * Pins the byte layouts of the instrument's frames in both directions: triples, command slots and
 * grade rows are decoded from literal bytes, while status frames and grade replies are built from
 * a state or row and compared byte by byte. The expected bytes are written out by hand, so a
 * layout change shows up here even if encoder and decoder change together.
 */
#include "sim/InstrumentFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct TripleCase {
    const char* Name;
    std::array<std::uint8_t, 3> Triple;
    std::uint16_t Value;
};

void PrintTo(const TripleCase& row, std::ostream* out) { *out << row.Name; }

class DecodeTripleTest : public ::testing::TestWithParam<TripleCase> {};

TEST_P(DecodeTripleTest, GivesTheNumberCarried)
{
    EXPECT_EQ(DecodeTriple(GetParam().Triple), GetParam().Value);
}

// A triple is a flag byte, then the low and the high byte with 7 bits apiece. Flag bit 0 restores
// the low byte's top bit and bit 1 the high byte's. For 01 78 2A that is 0xF8 + 0x2A * 256 = 248 +
// 10752 = 11000.
INSTANTIATE_TEST_SUITE_P(Triples, DecodeTripleTest,
    ::testing::Values(
        TripleCase{"Zero", {0x00, 0x00, 0x00}, 0},
        TripleCase{"Low7Bits", {0x00, 0x7F, 0x00}, 127},
        TripleCase{"LowTopBitInFlag", {0x01, 0x00, 0x00}, 128},
        TripleCase{"LowFull", {0x01, 0x7F, 0x00}, 255},
        TripleCase{"HighByte", {0x00, 0x00, 0x01}, 256},
        TripleCase{"CorrectionZero", {0x01, 0x74, 0x01}, 500},
        TripleCase{"CoefficientZero", {0x00, 0x10, 0x27}, 10000},
        TripleCase{"CoefficientOne", {0x01, 0x78, 0x2A}, 11000},
        TripleCase{"Largest", {0x00, 0x30, 0x75}, 30000},
        TripleCase{"HighTopBitInFlag", {0x03, 0x7F, 0x7F}, 65535}),
    [](const auto& info) { return std::string(info.param.Name); });

// One code byte and 11 triples make the 34 bytes. The last triple, 00 06 00, gives the final slot
// 6.
TEST(CommandSlots, ReadElevenTriplesAfterTheCode)
{
    const Bytes frame = {0x88, 0x01, 0x78, 0x2A, 0x01, 0x34, 0x28, 0x00, 0x04, 0x29, 0x00, 0x10, 0x27,
                         0x01, 0x50, 0x07, 0x01, 0x10, 0x1A, 0x00, 0x00, 0x00, 0x01, 0x74, 0x01,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00};
    const CommandSlots expected = {11000, 10420, 10500, 10000, 2000, 6800, 0, 500, 0, 0, 6};
    EXPECT_EQ(DecodeCommandSlots(CommandFrame(frame.data(), CommandFrameBytes)), expected);
}

// Here the flag follows its character: 4D 01 gives 0xCD, and 20 00 stays a blank.
TEST(GradeRowFrame, NamePairsCarryTheTopBitInTheirFlag)
{
    // Code, row index, three coefficient triples and the first five of 15 name pairs.
    Bytes frame = {0x80, 0x02, 0x01, 0x78, 0x2A, 0x01, 0x34, 0x28, 0x00, 0x04, 0x29,
                   0x4D, 0x01, 0x65, 0x01, 0x74, 0x01, 0x72, 0x01, 0x7C, 0x01};
    for (int pair = 5; pair < 15; ++pair) {
        frame.push_back(0x20);
        frame.push_back(0x00);
    }
    frame.push_back(0x00);
    frame.push_back(0x00);
    // Stops the test on a wrong length, as the decoder is handed GradeRowFrameBytes bytes of this
    // vector whatever its size.
    ASSERT_EQ(frame.size(), GradeRowFrameBytes);

    const UploadedRow row = DecodeGradeRow(GradeRowFrame(frame.data(), GradeRowFrameBytes));
    EXPECT_EQ(row.Index, 2);
    EXPECT_EQ(row.A, 11000);
    EXPECT_EQ(row.B, 10420);
    EXPECT_EQ(row.C, 10500);
    const std::array<std::uint8_t, SentNameChars> name = {0xCD, 0xE5, 0xF4, 0xF2, 0xFC, ' ', ' ', ' ',
                                                         ' ',  ' ',  ' ',  ' ',  ' ',  ' ', ' '};
    EXPECT_EQ(row.Name, name);
}

// Nearly every byte has a value of its own, so a swapped or misplaced field shows. A and B are
// equal to make their differing byte order visible: 11000 is 0x2AF8, sent as 2A F8 for A and F8 2A
// for B.
InstrumentState DistinctFields()
{
    InstrumentState state;
    state.A = 11000;
    state.B = 11000;
    state.C = 0x0102;
    state.Kt = 0x0304;
    state.Wmax = 0x0506;
    state.Ub = 0x0708;
    state.GradeNumber = 0x09;
    // 11 rows, which the status frame reports as 0x0A.
    state.Grades.resize(0x0B);
    state.Dt = 0x0C0D;
    state.U1_Z = 0x0E0F;
    state.U2_Z = 0x1011;
    state.N1 = 0x1213;
    state.N2 = 0x1415;
    state.N3 = 0x1617;
    state.T = 0x1819;
    state.W = 0x1A1B;
    state.K = 0xFEDC;
    return state;
}

TEST(StatusFrame, AHighByteFirstEveryOtherFieldLowByteFirst)
{
    const StatusFrame expected = {0x2A, 0xF8, 0xF8, 0x2A, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08,
                                  0x07, 0x09, 0x0A, 0x0D, 0x0C, 0x0F, 0x0E, 0x11, 0x10, 0x13, 0x12,
                                  0x15, 0x14, 0x17, 0x16, 0x19, 0x18, 0x1B, 0x1A, 0xDC, 0xFE};
    EXPECT_EQ(BuildStatusFrame(DistinctFields()), expected);
}

struct GradeCountCase {
    const char* Name;
    std::size_t Stored;
    std::uint8_t Byte13;
};

void PrintTo(const GradeCountCase& row, std::ostream* out) { *out << row.Name; }

// An empty table gives 0 and not a wrapped 255, so on the line it looks the same as a table with
// one row.
class StatusGradeCountTest : public ::testing::TestWithParam<GradeCountCase> {};

TEST_P(StatusGradeCountTest, IsTheCountLessOne)
{
    InstrumentState state;
    state.Grades.resize(GetParam().Stored);
    EXPECT_EQ(BuildStatusFrame(state)[13], GetParam().Byte13);
}

INSTANTIATE_TEST_SUITE_P(Counts, StatusGradeCountTest,
    ::testing::Values(GradeCountCase{"EmptyTableReadsAsOne", 0, 0}, GradeCountCase{"One", 1, 0},
                      GradeCountCase{"Five", 5, 4}, GradeCountCase{"Full", 31, 30}),
    [](const auto& info) { return std::string(info.param.Name); });

// The coefficients travel as 32-bit floats of the scaled integers: 11000.0 is 0x462BE000, sent as
// 00 E0 2B 46. With the 16 name bytes the reply has 28.
TEST(GradeReply, NameWithFirstTwoSwappedThenSinglesLeastSignificantFirst)
{
    GradeRow row;
    const std::uint8_t name[] = "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0        "; // "Самотлор", padded
    // Copies GradeNameChars bytes, which leaves out the literal's closing zero.
    std::copy(name, name + GradeNameChars, row.Name.begin());
    row.A = 11000;
    row.B = 10420;
    row.C = 9500;

    const GradeReply expected = {0xE0, 0xD1, 0xEC, 0xEE, 0xF2, 0xEB, 0xEE, 0xF0, ' ',  ' ',
                                 ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  0x00, 0xE0, 0x2B, 0x46,
                                 0x00, 0xD0, 0x22, 0x46, 0x00, 0x70, 0x14, 0x46};
    EXPECT_EQ(BuildGradeReply(row), expected);
}

// Just the first byte is pinned; the rest of the marker is left open.
TEST(GradeReply, EndMarkerStartsWithZero)
{
    EXPECT_EQ(BuildGradeEndMarker()[0], 0x00);
}

} // namespace
} // namespace sim
