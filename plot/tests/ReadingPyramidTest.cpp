/*
 * Compares the pyramid's extents with those of a plain pass over the same readings. The
 * parameterised test feeds a list in small pieces, as a growing record would, then asks for many
 * runs; a separate test replaces the list with a shorter one.
 */
#include "plot/ReadingPyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

// The temperatures all lie between -35 and -5, so a greatest value that started from zero instead
// of -infinity would show.
std::vector<RecordReading> Wandering(std::size_t count)
{
    std::vector<RecordReading> readings(count);
    for (std::size_t i = 0; i < count; ++i) {
        readings[i].W = std::sin(static_cast<double>(i) * 0.37) * 3 + static_cast<double>(i % 7);
        readings[i].Temperature = -20 + std::cos(static_cast<double>(i) * 0.11) * 15;
    }
    return readings;
}

ReadingExtent EveryReading(const std::vector<RecordReading>& readings, std::size_t first, std::size_t end)
{
    ReadingExtent extent;
    for (std::size_t i = first; i < end; ++i)
        extent.Take(readings[i]);
    return extent;
}

struct PyramidCase {
    const char* Name;
    std::size_t Count;    // readings in the list
    std::size_t Followed; // of them taken in before the question
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const PyramidCase& row, std::ostream* out) { *out << row.Name; }

class PyramidExtent : public ::testing::TestWithParam<PyramidCase> {};

// Every run of readings, whole blocks or not, has the extent its readings
// have, also past what was taken in.
TEST_P(PyramidExtent, IsThatOfEveryReadingOfTheRun)
{
    const std::vector<RecordReading> readings = Wandering(GetParam().Count);
    ReadingPyramid pyramid;
    // Taken in a few at a time, as a record grows.
    for (std::size_t taken = 0; taken < GetParam().Followed; taken += 5)
        pyramid.Follow(std::span(readings).first(taken));
    // The loop stops short of the full count: for 17 it follows 0, 5, 10 and 15 readings, and this
    // call takes in the rest.
    pyramid.Follow(std::span(readings).first(GetParam().Followed));
    const std::size_t n = readings.size();
    // All pairs of 8,492 readings would be some 36 million runs. 37 shares no factor with 16, so
    // the ends still fall at every position within a block.
    const std::size_t step = n > 600 ? 37 : 1;
    for (std::size_t first = 0; first <= n; first += step)
        for (std::size_t end = first; end <= n; end += step) {
            const ReadingExtent expected = EveryReading(readings, first, end);
            const ReadingExtent got = pyramid.Over(readings, first, end);
            ASSERT_EQ(got.Empty(), expected.Empty()) << first << ".." << end;
            if (expected.Empty())
                continue;
            ASSERT_EQ(got.MinW, expected.MinW) << first << ".." << end;
            ASSERT_EQ(got.MaxW, expected.MaxW) << first << ".." << end;
            ASSERT_EQ(got.MinTemperature, expected.MinTemperature) << first << ".." << end;
            ASSERT_EQ(got.MaxTemperature, expected.MaxTemperature) << first << ".." << end;
        }
}

// The sizes sit around the block borders. TwoLevels has 309 readings: 19 blocks of 16, one of 256,
// and 5 readings in no block. PartlyTakenIn follows 530 of 1,000, which completes 33 blocks; the
// 472 readings from 528 on are read one by one.
INSTANTIATE_TEST_SUITE_P(Lists, PyramidExtent,
                         ::testing::Values(PyramidCase{"Empty", 0, 0}, PyramidCase{"LessThanABlock", 15, 15},
                                           PyramidCase{"OneBlock", 16, 16}, PyramidCase{"BlockAndOne", 17, 17},
                                           PyramidCase{"TwoLevels", 256 + 16 * 3 + 5, 256 + 16 * 3 + 5},
                                           PyramidCase{"ThreeLevels", 4096 * 2 + 300, 4096 * 2 + 300},
                                           PyramidCase{"PartlyTakenIn", 1000, 530}),
                         [](const ::testing::TestParamInfo<PyramidCase>& info) { return info.param.Name; });

TEST(ReadingPyramid, AShorterListStartsOver)
{
    std::vector<RecordReading> readings = Wandering(300);
    ReadingPyramid pyramid;
    pyramid.Follow(readings);
    std::vector<RecordReading> other = Wandering(40);
    // Lifts W to at least 97, while the first list stays below 10: a block left over from it would
    // pull the least value down.
    for (RecordReading& reading : other)
        reading.W += 100;
    pyramid.Follow(other);
    EXPECT_EQ(pyramid.Taken(), 40u);
    EXPECT_EQ(pyramid.Over(other, 0, 40).MinW, EveryReading(other, 0, 40).MinW);
}

} // namespace
