#pragma once
// The stretch of time a plot shows, in milliseconds since the epoch (UTC).
#include <cstdint>

struct PlotTimeRange {
    std::int64_t FromUtcMs = 0;
    std::int64_t ToUtcMs = 0;

    std::int64_t Span() const { return ToUtcMs - FromUtcMs; }
    friend bool operator==(const PlotTimeRange&, const PlotTimeRange&) = default;
};
