/*
 * Widens an extent to hold one more reading or another extent; an empty one changes nothing, as
 * its infinities lose every comparison.
 */
#include "plot/ReadingExtent.h"

#include <algorithm>

void ReadingExtent::Take(const RecordReading& reading)
{
    // With the bound as first argument, std::min and std::max keep it when the reading is NaN.
    MinW = std::min(MinW, reading.W);
    MaxW = std::max(MaxW, reading.W);
    MinTemperature = std::min(MinTemperature, reading.Temperature);
    MaxTemperature = std::max(MaxTemperature, reading.Temperature);
}

void ReadingExtent::Take(const ReadingExtent& other)
{
    MinW = std::min(MinW, other.MinW);
    MaxW = std::max(MaxW, other.MaxW);
    MinTemperature = std::min(MinTemperature, other.MinTemperature);
    MaxTemperature = std::max(MaxTemperature, other.MaxTemperature);
}
