#include "plot/ReadingPyramid.h"

#include <algorithm>

void ReadingPyramid::Clear()
{
    levels_.clear();
    taken_ = 0;
}

void ReadingPyramid::Follow(std::span<const RecordReading> readings)
{
    if (readings.size() < taken_)
        Clear();
    for (; taken_ < readings.size(); ++taken_) {
        if ((taken_ + 1) % Fanout != 0)
            continue;
        // A block of readings is complete: its extent goes up, and every
        // block above it that is complete now as well.
        ReadingExtent block;
        for (std::size_t i = taken_ + 1 - Fanout; i <= taken_; ++i)
            block.Take(readings[i]);
        for (std::size_t level = 0;; ++level) {
            if (levels_.size() == level)
                levels_.emplace_back();
            std::vector<ReadingExtent>& entries = levels_[level];
            entries.push_back(block);
            if (entries.size() % Fanout != 0)
                break;
            block = ReadingExtent{};
            for (auto it = entries.end() - Fanout; it != entries.end(); ++it)
                block.Take(*it);
        }
    }
}

ReadingExtent ReadingPyramid::Over(std::span<const RecordReading> readings, std::size_t first, std::size_t end) const
{
    ReadingExtent extent;
    end = std::min(end, readings.size());
    // Level -1 is the readings themselves.
    auto take = [&](std::ptrdiff_t level, std::size_t i) {
        if (level < 0)
            extent.Take(readings[i]);
        else
            extent.Take(levels_[static_cast<std::size_t>(level)][i]);
    };
    std::ptrdiff_t level = -1;
    while (first < end) {
        const std::size_t above = static_cast<std::size_t>(level + 1) < levels_.size()
                                      ? levels_[static_cast<std::size_t>(level + 1)].size()
                                      : 0;
        // The ends that fill no whole entry of the level above, one by one.
        while (first < end && (first % Fanout != 0 || first / Fanout >= above))
            take(level, first++);
        while (first < end && (end % Fanout != 0 || end / Fanout > above))
            take(level, --end);
        first /= Fanout;
        end /= Fanout;
        ++level;
    }
    return extent;
}
