// Tables from grade list files, and the --verbose reading of grade frames.
#include "sim/GradeFrameText.h"
#include "sim/StartingState.h"
#include "sim/TableFile.h"

#include "protocol/Frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sim {
namespace {

// Pads with spaces and cuts at GradeNameChars, so a literal compares equal to a stored name of
// fixed width.
std::array<std::uint8_t, GradeNameChars> Name(std::string_view bytes)
{
    std::array<std::uint8_t, GradeNameChars> name;
    name.fill(' ');
    std::copy_n(bytes.begin(), std::min(bytes.size(), name.size()), name.begin());
    return name;
}

TEST(TableFile, NamedLinesBecomeRowsWithTheirBytesAndScaledCoefficients)
{
    // The blank line yields no row and isn't counted in Dropped; the last line counts although it
    // has no line end.
    const TableFileRows table = ParseTableFile(
        "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0;1.000;0.420;-0.5;\r\n"
        "\r\n"
        "name longer than sixteen;25; 0.001 ;-11;\n"
        "x\x01\xFF;0;0;0");
    ASSERT_EQ(table.Rows.size(), 3u);
    EXPECT_EQ(table.Rows[0].Name, Name("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0"));
    // A coefficient is stored as 10000 + 1000 * value: 1.000 gives 11000, and -0.5 gives 9500.
    EXPECT_EQ(table.Rows[0].A, 11000);
    EXPECT_EQ(table.Rows[0].B, 10420);
    EXPECT_EQ(table.Rows[0].C, 9500);
    EXPECT_EQ(table.Rows[1].Name, Name("name longer than"));
    // 25 would give 35000 and stops at 30000; -11 would give -1000 and stops at 0.
    EXPECT_EQ(table.Rows[1].A, 30000) << "clamped as a triple would";
    EXPECT_EQ(table.Rows[1].B, 10001);
    EXPECT_EQ(table.Rows[1].C, 0);
    EXPECT_EQ(table.Rows[2].Name, Name("x\x01\xFF"));
    EXPECT_EQ(table.Dropped, 0u);
}

TEST(TableFile, KeepsThe31RowsTheInstrumentHolds)
{
    std::string bytes;
    // One line more than fits: the surplus is counted in Dropped and doesn't throw.
    for (int i = 0; i < 32; ++i)
        bytes += "row" + std::to_string(i) + ";1;1;1;\r\n";
    const TableFileRows table = ParseTableFile(bytes);
    EXPECT_EQ(table.Rows.size(), MaxGradeRows);
    EXPECT_EQ(table.Dropped, 1u);
}

TEST(TableFile, ACoefficientThatIsNoNumberNamesItsLine)
{
    try {
        ParseTableFile("a;1;2;3;\r\nb;1;1,5;3;\r\n");
        FAIL() << "accepted a decimal comma";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "line 2: coefficient B '1,5' is not a number");
    }
    // The line ends after B's semicolon, so the field for C is empty, and that throws instead of
    // reading as zero.
    EXPECT_THROW(ParseTableFile("a;1;2;\r\n"), std::runtime_error) << "C missing";
    EXPECT_THROW(ReadTableFile("/nonexistent/table.lbr"), std::runtime_error);
}

TEST(TableFile, StartsTheInstrumentWithItsRows)
{
    const std::string path = ::testing::TempDir() + "sim-table.lbr";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // ReadTableFile opens the path.
    std::ofstream(path, std::ios::binary) << "first;0.5;0.25;0.125;\r\nsecond;1;1;1;\r\n";
    StartingSettings settings;
    settings.Table = ReadTableFile(path).Rows;
    // The rows are already in settings; removing the file before the assertions leaves nothing
    // behind when one fails.
    std::remove(path.c_str());
    const InstrumentState state = MakeStartingState(settings);
    ASSERT_EQ(state.Grades.size(), 2u);
    EXPECT_EQ(state.Grades[1].Name, Name("second"));
    EXPECT_EQ(state.A, 10500) << "the first grade is in use";
}

TEST(GradeFrameText, TellsIndexNameAndCoefficientsOfAGradeRow)
{
    FrameBuffer frame{};
    // The Cyrillic bytes come out as UTF-8, while the backslash and the control byte become hex
    // escapes.
    BuildGradeRowFrame(frame, 2, 1.0, 0.42, -0.5, "\xD1\xE0\xEC\xEE\\\x01");
    EXPECT_EQ(DescribeGradeFrame(std::span(frame).first(43)),
              "grade row 2: name 'Само\\x5C\\x01         ' A 1.000 B 0.420 C -0.500");
    BuildGradeEndFrame(frame, 3);
    EXPECT_EQ(DescribeGradeFrame(std::span(frame).first(34)), "end of upload: 3 row(s)");
    BuildRowRequestFrame(frame, 7);
    EXPECT_EQ(DescribeGradeFrame(std::span(frame).first(34)), "row request 7");
    // The buffer still holds row request 7, so only the shorter length turns it down.
    EXPECT_EQ(DescribeGradeFrame(std::span(frame).first(20)), std::nullopt) << "not a whole frame";
    frame[0] = 0x87;
    EXPECT_EQ(DescribeGradeFrame(std::span(frame).first(34)), std::nullopt) << "a poll is no grade frame";
}

} // namespace
} // namespace sim
