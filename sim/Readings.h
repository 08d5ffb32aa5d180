#pragma once
// The live readings of the simulated instrument: water content and oil
// temperature wander slowly around realistic values, with a little noise on
// every reading, and the raw channels follow them.
#include "sim/InstrumentState.h"

#include <cstdint>
#include <random>

namespace sim {

constexpr double RestingWater = 1.2;        // percent by volume
constexpr double RestingTemperature = 20.0; // degrees Celsius, before the correction Dt
constexpr double LowestWater = 0.5;
constexpr double HighestWater = 2.0;

// The raw readings of oil with this water content and temperature.
void WriteReadings(double water, double temperature, InstrumentState& state);

class ReadingsDrift {
public:
    explicit ReadingsDrift(std::uint32_t seed);

    // Lets this much time pass and writes the new readings into the state.
    void Advance(double seconds, InstrumentState& state);

private:
    std::mt19937 random_;
    std::normal_distribution<double> normal_{0.0, 1.0};
    double water_ = RestingWater;
    double temperature_ = RestingTemperature;
};

} // namespace sim
