#pragma once
// The figures of one sample, kept as readings arrive: running mean and
// spread by Welford's method, which stays exact where summing squares would
// cancel (W of 0.3 % read a thousand times).
#include "record/RecordReading.h"

#include <cstddef>
#include <limits>
#include <optional>

struct SampleStatistics {
    static constexpr double None = std::numeric_limits<double>::quiet_NaN();

    std::size_t Count = 0;
    // NaN while Count == 0.
    double MeanW = None, MinW = None, MaxW = None, MeanTemperature = None;

    // Sample standard deviation (n - 1 in the divisor); nullopt for Count < 2.
    std::optional<double> StdDevW() const;
    void Add(const RecordReading& reading);

private:
    double squaredDeviationsW_ = 0; // sum of (W - mean)^2 so far
};
