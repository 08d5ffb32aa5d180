#pragma once
// The state the simulated instrument is switched on with.
#include "sim/InstrumentState.h"

#include <cstdint>

namespace sim {

struct StartingSettings {
    std::uint16_t AccessCode = 1234;
    bool EmptyTable = false;
};

// A small table of Russian sampling places (unless EmptyTable), the first of
// them in use, and the readings at rest.
InstrumentState MakeStartingState(const StartingSettings& settings);

} // namespace sim
