/*
 * Checks how a typed value is compared with the mean of a sample's readings. Each case feeds its
 * readings into sample statistics one at a time, then passes those with two typed texts, the value
 * and the permitted error, to the comparison. Text that is no usable number, or a sample without
 * readings, gives no result; a sample not yet settled gives an unstable verdict, whatever the
 * difference.
 */
#include "record/SampleComparison.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

struct ComparisonCase {
    const char* Name;
    std::vector<double> W; // the sample's readings
    const char* Process;   // as typed
    const char* PermittedError;
    std::optional<ComparisonVerdict> Verdict; // nullopt: nothing computed
    // The typed value less the mean: 1.22 against 1.25 gives -0.03. Rows with no verdict leave it
    // at 0, where it is not looked at.
    double Difference = 0;
};

void PrintTo(const ComparisonCase& row, std::ostream* os) { *os << row.Name; }

RecordReading WithW(double w)
{
    RecordReading reading;
    reading.W = w;
    reading.Temperature = 20;
    return reading;
}

std::vector<double> Times(std::size_t count, double w)
{
    return std::vector<double>(count, w);
}

// Ten readings whose sample standard deviation is 0.05 to the last bits:
// 4 * 0.075^2 / 9 = 0.05^2.
std::vector<double> SpreadOnTheLimit()
{
    // Two readings lie 0.075 below 1.25 and two as far above, so the mean stays at 1.25.
    std::vector<double> w = Times(6, 1.25);
    w.insert(w.end(), {1.175, 1.175, 1.325, 1.325});
    return w;
}

// Ten readings alternating 1.20 and 1.30: a standard deviation of 0.0527.
std::vector<double> SpreadAboveTheLimit()
{
    std::vector<double> w;
    for (int i = 0; i < 5; ++i)
        w.insert(w.end(), {1.20, 1.30});
    return w;
}

class SampleComparisonTest : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(SampleComparisonTest, GivesTheVerdict)
{
    const ComparisonCase& row = GetParam();
    SampleStatistics sample;
    for (double w : row.W)
        sample.Add(WithW(w));
    const std::optional<SampleComparison> comparison = CompareSample(sample, row.Process, row.PermittedError);
    // Has to stop the test on a mismatch, as both optionals are dereferenced below.
    ASSERT_EQ(comparison.has_value(), row.Verdict.has_value());
    if (!comparison)
        return;
    EXPECT_EQ(comparison->Verdict, *row.Verdict);
    EXPECT_DOUBLE_EQ(comparison->Reference, sample.MeanW);
    EXPECT_NEAR(comparison->Difference, row.Difference, 1e-12);
}

using enum ComparisonVerdict;

// The limit itself is within tolerance, also with a permitted error of 0, while 1.3001 is out.
// Settling is judged first: one reading with a difference of 0.15 is unstable rather than out of
// tolerance, yet its difference is still reported. Ten readings are enough and nine are not.
const ComparisonCase comparisonCases[] = {
    {"inside_above", Times(10, 1.25), "1.28", "0.05", InTolerance, 0.03},
    {"inside_below", Times(10, 1.25), "1.22", "0.05", InTolerance, -0.03},
    {"equal", Times(10, 1.25), "1.25", "0", InTolerance, 0},
    // 1.30 - 1.25 is 0.0500000000000000444 in binary.
    {"on_the_limit_above", Times(10, 1.25), "1.30", "0.05", InTolerance, 0.05},
    {"on_the_limit_below", Times(10, 1.25), "1.20", "0.05", InTolerance, -0.05},
    {"just_outside_above", Times(10, 1.25), "1.3001", "0.05", OutOfTolerance, 0.0501},
    {"outside_above", Times(10, 1.25), "1.40", "0.05", OutOfTolerance, 0.15},
    {"outside_below", Times(10, 1.25), "1.10", "0.05", OutOfTolerance, -0.15},
    {"decimal_comma", Times(10, 1.25), " 1,28 ", "0,05", InTolerance, 0.03},
    {"ten_readings_are_enough", Times(10, 1.25), "1.25", "0.05", InTolerance, 0},
    {"too_few_readings", Times(9, 1.25), "1.25", "0.05", Unstable, 0},
    {"one_reading", Times(1, 1.25), "1.40", "0.05", Unstable, 0.15},
    {"spread_on_the_limit", SpreadOnTheLimit(), "1.25", "0.05", InTolerance, 0},
    {"too_much_spread", SpreadAboveTheLimit(), "1.25", "0.05", Unstable, 0},
    {"process_does_not_parse", Times(10, 1.25), "1.2x", "0.05", std::nullopt},
    {"process_empty", Times(10, 1.25), "", "0.05", std::nullopt},
    {"process_infinite", Times(10, 1.25), "1e999", "0.05", std::nullopt},
    {"permitted_error_does_not_parse", Times(10, 1.25), "1.25", "пять", std::nullopt},
    {"permitted_error_negative", Times(10, 1.25), "1.25", "-0.05", std::nullopt},
    {"no_readings", {}, "1.25", "0.05", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Samples, SampleComparisonTest, ::testing::ValuesIn(comparisonCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SampleComparison, TakesItsSettingsForWhenASampleHasSettled)
{
    SampleStatistics sample;
    for (double w : SpreadAboveTheLimit())
        sample.Add(WithW(w));
    const SettledSample loose{.MinReadings = 12, .MaxStdDevW = 0.06};
    EXPECT_EQ(CompareSample(sample, "1.25", "0.05", loose)->Verdict, ComparisonVerdict::Unstable);
    // Two more readings at the mean bring the count to 12, exactly the minimum. The deviation
    // becomes sqrt(10 * 0.05^2 / 11), about 0.048, still within the 0.06 allowed.
    sample.Add(WithW(1.25));
    sample.Add(WithW(1.25));
    EXPECT_EQ(CompareSample(sample, "1.25", "0.05", loose)->Verdict, ComparisonVerdict::InTolerance);
}

} // namespace
