#include "sim/Readings.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

std::uint16_t ToRaw(double value)
{
    return static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, 65535.0)));
}

// Pulls x back toward its mean with time constant tau while keeping its
// spread at sigma, whatever the step: the exact update of a mean-reverting
// random walk.
double Wander(double x, double mean, double sigma, double tau, double seconds, double gauss)
{
    const double keep = std::exp(-seconds / tau);
    return mean + (x - mean) * keep + sigma * std::sqrt(1.0 - keep * keep) * gauss;
}

} // namespace

void WriteReadings(double water, double temperature, InstrumentState& state)
{
    state.W = ToRaw(water * 1000.0);
    state.T = ToRaw((temperature + 273.0) * 65536.0 / 415.0);
    state.N1 = ToRaw(state.U1_Z + 9000.0 + 4000.0 * water);
    state.N2 = ToRaw(state.U2_Z + 15000.0 - 50.0 * (temperature - RestingTemperature));
    state.N3 = ToRaw(26000.0 + 40.0 * (temperature - RestingTemperature));
}

ReadingsDrift::ReadingsDrift(std::uint32_t seed)
    : random_(seed)
{
}

void ReadingsDrift::Advance(double seconds, InstrumentState& state)
{
    seconds = std::max(seconds, 0.0);
    water_ = Wander(water_, RestingWater, 0.25, 90.0, seconds, normal_(random_));
    water_ = std::clamp(water_, LowestWater, HighestWater);
    temperature_ = Wander(temperature_, RestingTemperature, 1.0, 300.0, seconds, normal_(random_));
    const double water = std::clamp(water_ + 0.005 * normal_(random_), LowestWater, HighestWater);
    const double temperature = temperature_ + 0.03 * normal_(random_);
    WriteReadings(water, temperature, state);
}

} // namespace sim
