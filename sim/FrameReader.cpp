/*
 * Builds frames byte by byte, taking the length from the code that opens each one. The partial
 * frame is kept between calls, so a frame may arrive in several pieces.
 */
#include "sim/FrameReader.h"

#include "sim/InstrumentFrames.h"

namespace sim {

std::vector<std::vector<std::uint8_t>> FrameReader::Feed(std::span<const std::uint8_t> bytes)
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const std::uint8_t byte : bytes) {
        if (byte & 0x80) {
            discarded_ += partial_.size();
            partial_.clear();
            expected_ = FrameLength(byte);
            if (expected_ == 0)
                ++discarded_;
            else
                partial_.push_back(byte);
            continue;
        }
        if (expected_ == 0) {
            ++discarded_;
            continue;
        }
        partial_.push_back(byte);
        if (partial_.size() == expected_) {
            frames.push_back(std::move(partial_));
            // A moved-from vector has unspecified contents, so it is cleared before the next
            // frame.
            partial_.clear();
            expected_ = 0;
        }
    }
    return frames;
}

} // namespace sim
