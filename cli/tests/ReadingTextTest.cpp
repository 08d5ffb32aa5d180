// The readings as watch writes them: every quantity, CSV fields in the
// header's order.
#include "cli/ReadingText.h"

#include <gtest/gtest.h>

namespace {

const StatusValues Sample{1.0, 0.42, -0.5, 0.0, 2.0, 6.8, 1.5, 21.46, 1.234, 3, 7};

TEST(ReadingText, CsvRowFollowsTheHeader)
{
    EXPECT_EQ(ReadingCsvHeader(), "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub");
    EXPECT_EQ(ReadingCsvRow("2026-12-16T08:41:03.250+03:00", Sample),
              "2026-12-16T08:41:03.250+03:00,1.234,21.5,3,1.000,0.420,-0.500,0.000,2.000,6.800");
}

TEST(ReadingText, PlainLineNamesEveryQuantity)
{
    EXPECT_EQ(ReadingLine("T", Sample),
              "T  W 1.234 %  t 21.5 °C  grade 3  A 1.000  B 0.420  C -0.500  Kt 0.000  Wmax 2.000  Ub 6.800");
}

} // namespace
