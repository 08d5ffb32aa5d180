/*
 * Pins the grade table's fixed texts: two captions in full, the last letter of the other three,
 * and the texts a default row starts with.
 */
#include "grades/GradeTable.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(GradeTableContent, HeaderAndDefaultRows)
{
    const GradeRowTexts& header = GradeTableHeader();
    EXPECT_EQ(header[0], QStringLiteral("Номер"));
    EXPECT_EQ(header[1], QStringLiteral("Место отбора"));
    // The last letters are Cyrillic, not the Latin letters that look the same.
    EXPECT_EQ(header[2].back().unicode(), 0x0410);
    EXPECT_EQ(header[3].back().unicode(), 0x0412);
    EXPECT_EQ(header[4].back().unicode(), 0x0421);

    // The number passed in comes back as text in column 0, so 32 gives "32".
    const GradeRowTexts row = DefaultGradeRow(32);
    EXPECT_EQ(row[0], QStringLiteral("32"));
    EXPECT_TRUE(row[1].isEmpty());
    EXPECT_EQ(row[2], QStringLiteral("1.000"));
    EXPECT_EQ(row[3], QStringLiteral("0.420"));
    EXPECT_EQ(row[4], QStringLiteral("0.500"));
}

} // namespace
