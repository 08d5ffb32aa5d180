/*
 * Turns one reply into a list of timed bursts. The random bytes are joined to the reply first, so
 * the split sizes and the line pacing count them as well. Times are measured from the end of the
 * received frame.
 */
#include "sim/ReplyPlan.h"

#include <algorithm>

namespace sim {

namespace {

void AppendRandom(std::vector<std::uint8_t>& bytes, std::size_t count, std::mt19937& random)
{
    std::uniform_int_distribution<int> byteValue(0, 255);
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(byteValue(random)));
}

} // namespace

Microseconds LineTime(std::size_t byteCount)
{
    // 32 bytes give 33333 microseconds; multiplying before dividing loses less than one
    // microsecond.
    return Microseconds(static_cast<std::int64_t>(byteCount) * 10 * 1'000'000 / 9600);
}

std::vector<Burst> PlanReply(std::span<const std::uint8_t> reply, const ReplyFaults& faults,
                             std::mt19937& random)
{
    if (faults.Silent || reply.empty())
        return {};

    std::vector<std::uint8_t> bytes;
    AppendRandom(bytes, faults.Garbage, random);
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    AppendRandom(bytes, faults.Extra, random);

    std::vector<Burst> bursts;
    Microseconds at = faults.Delay;
    std::size_t sent = 0;
    std::size_t piece = 0;
    while (sent < bytes.size()) {
        if (piece > 0)
            at += faults.SplitPause;
        std::size_t size = bytes.size() - sent;
        // Split sizes 10 and 5 cut 32 bytes into 10, 5 and 17. A size of 0 is raised to 1, as the
        // loop would otherwise never advance.
        if (piece < faults.Split.size())
            size = std::min(size, std::max<std::size_t>(faults.Split[piece], 1));
        ++piece;
        // Byte times count from the start of the piece, so rounding does not add up from byte to
        // byte.
        if (faults.Realtime) {
            // Each byte is complete once its ten bits have been clocked out.
            for (std::size_t i = 0; i < size; ++i)
                bursts.push_back({at + LineTime(i + 1), {bytes[sent + i]}});
            at += LineTime(size);
        } else {
            bursts.push_back({at, {bytes.begin() + sent, bytes.begin() + sent + size}});
        }
        sent += size;
    }
    return bursts;
}

} // namespace sim
