// A status frame is never rejected: any 32 bytes become indicator texts.
#include "protocol/StatusReadings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StatusFrameBytes frame{};
    std::copy_n(data, std::min(size, frame.size()), frame.begin());
    // Every indicator and every column gets a number.
    for (const ReadingRow& row : StatusReadings) {
        if (ReadingText(frame, row.Id).empty())
            std::abort();
        if (!row.Column.Label.empty() && ColumnText(frame, row.Id).empty())
            std::abort();
    }
    return 0;
}
