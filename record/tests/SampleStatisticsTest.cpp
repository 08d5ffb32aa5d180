/*
 * Checks the figures kept for a sample, and the local times of its start and end, by playing a
 * series of timed readings through a whole record. The first step's time begins the record and the
 * last one's ends it, and each series must come out as a single sample. Expected times are texts
 * for one fixed time zone, which the suite sets for the process before its first test runs. A last
 * test covers statistics that took no reading.
 */
#include "record/Record.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// A reading at a UTC instant, or (Gap) the link lost then.
struct Step {
    const char* Utc;
    double W = 0, Temperature = 0;
    bool Gap = false;
};

struct StatisticsCase {
    const char* Name;
    std::vector<Step> Steps;
    std::size_t Count;
    double MeanW;
    // Empty for a single reading: the sum of squares is divided by the count less one, which would
    // be 0.
    std::optional<double> StdDevW;
    double MinW, MaxW, MeanTemperature;
    // The sample's start and end in local time, with the offset each had.
    const char* LocalStart;
    const char* LocalEnd;
};

void PrintTo(const StatisticsCase& row, std::ostream* os) { *os << row.Name; }

// The rows keep times as text and the test body converts them here, because the rows are built
// before the suite sets the zone. Converted any earlier, a time could take its offset from the
// machine's own zone.
RecordTime At(const char* utc)
{
    return RecordTime::AtUtcMs(QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODateWithMs).toMSecsSinceEpoch());
}

class SampleStatisticsTest : public ::testing::TestWithParam<StatisticsCase> {
protected:
    // Berlin has a midnight and both changes of its offset to cross.
    static void SetUpTestSuite()
    {
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library read TZ again. The zone belongs to the process, so it stays in force
        // for suites that run afterwards.
        tzset();
    }
};

TEST_P(SampleStatisticsTest, GivesTheFiguresOfTheSeries)
{
    const StatisticsCase& row = GetParam();
    Record record;
    record.Begin(At(row.Steps.front().Utc), "Иванов", "Проба 1");
    for (const Step& step : row.Steps) {
        if (step.Gap)
            record.MarkGap(At(step.Utc));
        else
            record.Add({.Time = At(step.Utc), .W = step.W, .Temperature = step.Temperature});
    }
    record.End(At(row.Steps.back().Utc));

    // A lost link must not cut the sample in two, and front() needs one to exist.
    ASSERT_EQ(record.Samples().size(), 1u);
    const Record::Sample& sample = record.Samples().front();
    const SampleStatistics& s = sample.Statistics;
    EXPECT_EQ(s.Count, row.Count);
    EXPECT_NEAR(s.MeanW, row.MeanW, 1e-12);
    EXPECT_EQ(s.StdDevW().has_value(), row.StdDevW.has_value());
    // The line above reports a mismatch in presence; this guard keeps an empty optional from being
    // read afterwards.
    if (row.StdDevW && s.StdDevW()) {
        EXPECT_NEAR(*s.StdDevW(), *row.StdDevW, 1e-12);
    }
    // Lowest and highest are readings taken over unchanged, so they are compared exactly, while
    // the means carry rounding.
    EXPECT_EQ(s.MinW, row.MinW);
    EXPECT_EQ(s.MaxW, row.MaxW);
    EXPECT_NEAR(s.MeanTemperature, row.MeanTemperature, 1e-12);
    EXPECT_EQ(sample.Start.LocalText().toStdString(), row.LocalStart);
    EXPECT_EQ(sample.End.LocalText().toStdString(), row.LocalEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Series, SampleStatisticsTest,
    ::testing::Values(
        StatisticsCase{"one_reading",
                       {{"2026-06-01T08:00:00.000Z", 0.42, 20.5}},
                       1, 0.42, std::nullopt, 0.42, 0.42, 20.5,
                       "2026-06-01T10:00:00.000+02:00", "2026-06-01T10:00:00.000+02:00"},
        StatisticsCase{"two_equal",
                       {{"2026-06-01T08:00:00.000Z", 1.25, 20}, {"2026-06-01T08:00:00.500Z", 1.25, 21}},
                       2, 1.25, 0.0, 1.25, 1.25, 20.5,
                       "2026-06-01T10:00:00.000+02:00", "2026-06-01T10:00:00.500+02:00"},
        StatisticsCase{"gap_inside_sample",
                       {{"2026-06-01T08:00:00.000Z", 1, 20},
                        {"2026-06-01T08:00:00.500Z", 2, 20},
                        {"2026-06-01T08:00:01.000Z", 0, 0, true},
                        {"2026-06-01T08:00:05.000Z", 3, 20},
                        {"2026-06-01T08:00:05.500Z", 4, 20}},
                       4, 2.5, 1.2909944487358056, 1, 4, 20,
                       "2026-06-01T10:00:00.000+02:00", "2026-06-01T10:00:05.500+02:00"},
        StatisticsCase{"negative_temperatures",
                       {{"2026-01-10T06:00:00.000Z", 0.1, -12.5},
                        {"2026-01-10T06:00:00.500Z", 0.3, -7.5},
                        {"2026-01-10T06:00:01.000Z", 0.2, -0.5}},
                       3, 0.2, 0.1, 0.1, 0.3, -6.833333333333333,
                       "2026-01-10T07:00:00.000+01:00", "2026-01-10T07:00:01.000+01:00"},
        StatisticsCase{"across_midnight",
                       {{"2026-12-31T22:59:59.500Z", 3, 18}, {"2026-12-31T23:00:00.000Z", 5, 19}},
                       2, 4, 1.4142135623730951, 3, 5, 18.5,
                       "2026-12-31T23:59:59.500+01:00", "2027-01-01T00:00:00.000+01:00"},
        StatisticsCase{"across_change_to_summer_time",
                       {{"2026-03-29T00:59:59.500Z", 2, 15}, {"2026-03-29T01:00:00.000Z", 4, 16}},
                       2, 3, 1.4142135623730951, 2, 4, 15.5,
                       "2026-03-29T01:59:59.500+01:00", "2026-03-29T03:00:00.000+02:00"},
        StatisticsCase{"across_change_to_winter_time",
                       {{"2026-10-25T00:59:59.500Z", 2, 15}, {"2026-10-25T01:00:00.000Z", 4, 16}},
                       2, 3, 1.4142135623730951, 2, 4, 15.5,
                       "2026-10-25T02:59:59.500+02:00", "2026-10-25T02:00:00.000+01:00"},
        // Summing squares would lose the spread to the offset here.
        StatisticsCase{"small_spread_far_from_zero",
                       {{"2026-06-01T08:00:00.000Z", 1e9 + 1, 20},
                        {"2026-06-01T08:00:00.500Z", 1e9 + 2, 20},
                        {"2026-06-01T08:00:01.000Z", 1e9 + 3, 20},
                        {"2026-06-01T08:00:01.500Z", 1e9 + 4, 20}},
                       4, 1e9 + 2.5, 1.2909944487358056, 1e9 + 1, 1e9 + 4, 20,
                       "2026-06-01T10:00:00.000+02:00", "2026-06-01T10:00:01.500+02:00"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SampleStatisticsEmpty, HasNoFigures)
{
    const SampleStatistics s;
    EXPECT_EQ(s.Count, 0u);
    // NaN is unequal even to itself, so these need isnan and not a comparison.
    EXPECT_TRUE(std::isnan(s.MeanW) && std::isnan(s.MinW) && std::isnan(s.MaxW) && std::isnan(s.MeanTemperature));
    EXPECT_FALSE(s.StdDevW());
}

} // namespace
