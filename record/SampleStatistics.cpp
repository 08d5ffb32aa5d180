/*
 * Updates a sample's figures one reading at a time, without keeping the readings.
 */
#include "record/SampleStatistics.h"

#include <algorithm>
#include <cmath>

std::optional<double> SampleStatistics::StdDevW() const
{
    if (Count < 2)
        return std::nullopt;
    return std::sqrt(squaredDeviationsW_ / static_cast<double>(Count - 1));
}

void SampleStatistics::Add(const RecordReading& reading)
{
    ++Count;
    // The first reading sets the figures outright, since arithmetic on their initial NaN would
    // stay NaN.
    if (Count == 1) {
        MeanW = MinW = MaxW = reading.W;
        MeanTemperature = reading.Temperature;
        return;
    }
    const double n = static_cast<double>(Count);
    const double deltaW = reading.W - MeanW;
    MeanW += deltaW / n;
    // One factor uses the old mean, the other the new: for W of 1 then 3 the mean becomes 2 and
    // this adds 2 * 1 = 2, a deviation of sqrt(2 / 1) = 1.414.
    squaredDeviationsW_ += deltaW * (reading.W - MeanW);
    MinW = std::min(MinW, reading.W);
    MaxW = std::max(MaxW, reading.W);
    MeanTemperature += (reading.Temperature - MeanTemperature) / n;
}
