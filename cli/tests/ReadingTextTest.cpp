// The readings as watch writes them: every quantity, CSV fields in the
// header's order.
#include "cli/ReadingText.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A 1.0, B 0.42, C -0.5, Kt 0.0, Wmax 2.0, Ub 6.8, Dt 1.5, 21.46 °C, W 1.234 %,
// grade 3 of 7.
StatusFrameBytes SampleFrame()
{
    StatusFrameBytes frame{};
    const std::pair<Reading, std::uint16_t> numbers[] = {
        {Reading::A, 11000},   {Reading::B, 10420},    {Reading::C, 9500},           {Reading::Kt, 10000},
        {Reading::Wmax, 2000}, {Reading::Ub, 6800},    {Reading::Dt, 515},           {Reading::Temperature, 46264},
        {Reading::W, 1234},    {Reading::GradeNumber, 2}, {Reading::GradeCount, 6},
    };
    for (const auto& [reading, number] : numbers)
        PutRawReading(frame, reading, number);
    return frame;
}

const StatusFrameBytes Sample = SampleFrame();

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
