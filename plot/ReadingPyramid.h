#pragma once
// The extents of a growing list of readings in blocks of 16, of 16 such
// blocks, and so on: the extent of any run of readings is then put together
// from at most 30 entries per level instead of every reading. Following the
// list as it grows costs O(1) per reading, amortised.
#include "plot/ReadingExtent.h"
#include "record/RecordReading.h"

#include <cstddef>
#include <span>
#include <vector>

class ReadingPyramid {
public:
    static constexpr std::size_t Fanout = 16;

    // Takes in the readings past those taken so far. Readings already taken
    // must not have changed; a list shorter than what was taken starts over.
    void Follow(std::span<const RecordReading> readings);
    // Forgets everything: the next Follow starts from the first reading.
    void Clear();
    std::size_t Taken() const { return taken_; }

    // The extent of readings [first, end) of the list last followed.
    ReadingExtent Over(std::span<const RecordReading> readings, std::size_t first, std::size_t end) const;

private:
    // levels_[k][i]: the extent of readings [i * 16^(k+1), (i + 1) * 16^(k+1)).
    std::vector<std::vector<ReadingExtent>> levels_;
    std::size_t taken_ = 0;
};
