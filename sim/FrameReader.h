#pragma once
// Cuts the byte stream from the program into whole frames. A byte with the
// top bit set always starts a new frame, so after line noise or a frame cut
// short the reader is back in step at the next command code.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

class FrameReader {
public:
    // The frames these bytes complete, in order of arrival.
    std::vector<std::vector<std::uint8_t>> Feed(std::span<const std::uint8_t> bytes);

    // Bytes thrown away so far: unknown codes, bytes outside a frame and
    // frames interrupted by the next code.
    std::size_t DiscardedBytes() const { return discarded_; }

private:
    std::vector<std::uint8_t> partial_;
    std::size_t expected_ = 0; // length of the frame in progress, 0 between frames
    std::size_t discarded_ = 0;
};

} // namespace sim
