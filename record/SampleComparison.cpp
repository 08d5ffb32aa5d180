#include "record/SampleComparison.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The figures compared are typed with a few decimals and the mean comes from
// a sum of such values: 1.30 - 1.25 is 0.0500000000000000444 in binary, not
// 0.05. A difference this much above the limit is rounding, not a fault of
// the meter; it is far below the instrument's resolution of 0.001 %.
constexpr double RoundingSlack = 1e-9;

bool AtMost(double value, double limit)
{
    return value <= limit + RoundingSlack;
}

} // namespace

std::optional<double> TypedNumber(std::string_view text)
{
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    double value = 0;
    if (!TryStrToFloat(dotted, value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<SampleComparison> CompareSample(const SampleStatistics& sample, std::string_view processText,
                                              std::string_view permittedErrorText, const SettledSample& settled)
{
    const std::optional<double> process = TypedNumber(processText);
    const std::optional<double> permitted = TypedNumber(permittedErrorText);
    if (!process || !permitted || *permitted < 0 || sample.Count == 0)
        return std::nullopt;
    SampleComparison comparison;
    comparison.Reference = sample.MeanW;
    comparison.Difference = *process - sample.MeanW;
    const std::optional<double> spread = sample.StdDevW();
    // One reading has no spread to judge by: settled only when MinReadings allows it.
    const bool steady = sample.Count >= settled.MinReadings && AtMost(spread.value_or(0), settled.MaxStdDevW);
    if (!steady)
        comparison.Verdict = ComparisonVerdict::Unstable;
    else if (AtMost(std::fabs(comparison.Difference), *permitted))
        comparison.Verdict = ComparisonVerdict::InTolerance;
    else
        comparison.Verdict = ComparisonVerdict::OutOfTolerance;
    return comparison;
}
