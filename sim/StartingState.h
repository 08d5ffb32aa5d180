#pragma once
// The state the simulated instrument is switched on with.
#include "sim/InstrumentState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

struct StartingSettings {
    std::uint16_t AccessCode = 1234;
    bool EmptyTable = false;
    std::optional<std::vector<GradeRow>> Table = std::nullopt; // in place of the built-in table
};

// A small table of Russian sampling places (unless EmptyTable or Table), the
// first of them in use, and the readings at rest.
InstrumentState MakeStartingState(const StartingSettings& settings);

} // namespace sim
