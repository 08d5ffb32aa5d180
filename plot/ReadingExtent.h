#pragma once
// The least and greatest W and temperature of a run of readings; empty
// (no readings) until one is taken.
#include "record/RecordReading.h"

#include <limits>

struct ReadingExtent {
    double MinW = std::numeric_limits<double>::infinity();
    double MaxW = -std::numeric_limits<double>::infinity();
    double MinTemperature = std::numeric_limits<double>::infinity();
    double MaxTemperature = -std::numeric_limits<double>::infinity();

    bool Empty() const { return MinW > MaxW; }
    void Take(const RecordReading& reading);
    void Take(const ReadingExtent& other);
};
