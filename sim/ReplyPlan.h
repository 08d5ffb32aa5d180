#pragma once
// When and in what pieces a reply goes onto the line, with the faults the
// simulator was asked to inject.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace sim {

using Microseconds = std::chrono::microseconds;

struct ReplyFaults {
    bool Silent = false;             // never answer
    Microseconds Delay{0};           // from the end of the frame to the first byte
    std::vector<std::size_t> Split;  // burst sizes; what is left goes last
    // Between two bursts: a USB serial adapter's latency timer, 16 ms by
    // default on FTDI chips, the longest a reply's bytes are held up on the
    // way to the program.
    Microseconds SplitPause{16'000};
    std::size_t Extra = 0;           // random bytes after the reply
    std::size_t Garbage = 0;         // random bytes before the reply
    bool Realtime = false;           // pace bytes as a 9600 baud line would
};

struct Burst {
    Microseconds At; // after the frame was complete
    std::vector<std::uint8_t> Bytes;
};

// One character of 8N1 at 9600 baud is ten bits.
Microseconds LineTime(std::size_t byteCount);

// The bursts of one reply in the order they leave; none when silent.
std::vector<Burst> PlanReply(std::span<const std::uint8_t> reply, const ReplyFaults& faults,
                             std::mt19937& random);

} // namespace sim
