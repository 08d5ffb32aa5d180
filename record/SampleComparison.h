#pragma once
// The reference against the process (in-line) meter for one sample: the
// sample's mean W is the reference, the process meter's reading is compared
// with it, within the permitted absolute error. A sample with too few
// readings, or whose W still spreads, gets no verdict until it has settled.
#include "record/SampleStatistics.h"

#include <cstddef>
#include <optional>
#include <string_view>

// When a sample counts as settled.
struct SettledSample {
    std::size_t MinReadings = 10;
    double MaxStdDevW = 0.05; // % W, sample standard deviation
};

enum class ComparisonVerdict {
    InTolerance,    // |difference| within the permitted error, the limit included
    OutOfTolerance,
    Unstable,       // too few readings or too much spread: no verdict
};

struct SampleComparison {
    double Reference = 0;  // the sample's mean W, %
    double Difference = 0; // process - reference, %
    ComparisonVerdict Verdict = ComparisonVerdict::Unstable;
};

// A number as the user types it, in %: the program's rule of NumberText.h,
// with ',' taken as '.' (a Russian keyboard's decimal key). Nothing for a
// text that does not parse or is not finite.
std::optional<double> TypedNumber(std::string_view text);

// Nothing when the sample has no reading, or a typed text does not parse
// (the permitted error also when it is negative).
std::optional<SampleComparison> CompareSample(const SampleStatistics& sample, std::string_view processText,
                                              std::string_view permittedErrorText,
                                              const SettledSample& settled = {});
