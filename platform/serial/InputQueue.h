#pragma once
// The port's own input queue, the counterpart of a Windows driver's: bytes
// wait here from the moment the system hands them over until a read takes
// them, so that arrival can be told apart from bytes merely still waiting.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

namespace serial {

class InputQueue {
public:
    static constexpr std::size_t DefaultCapacity = 4096;

    std::size_t Size() const { return bytes_.size(); }
    // Bytes already queued beyond a smaller capacity stay; it applies to
    // arrivals.
    void SetCapacity(std::size_t capacity) { capacity_ = capacity; }

    // Queues what fits and drops the rest, which is remembered as an
    // overrun. Returns the number queued.
    std::size_t Append(std::span<const std::uint8_t> arrived);
    // Moves the oldest bytes into the buffer; returns how many.
    std::size_t Take(std::span<std::uint8_t> into);
    void Clear() { bytes_.clear(); }
    // Whether bytes were dropped since the last call.
    bool TakeOverrun();

private:
    std::deque<std::uint8_t> bytes_;
    std::size_t capacity_ = DefaultCapacity;
    bool overrun_ = false;
};

} // namespace serial
