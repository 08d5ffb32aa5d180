/*
 * Buffers received bytes in order up to a capacity and remembers whether any had to be dropped.
 */
#include "platform/serial/InputQueue.h"

#include <algorithm>
#include <utility>

namespace serial {

std::size_t InputQueue::Append(std::span<const std::uint8_t> arrived)
{
    // The comparison keeps the unsigned subtraction from wrapping when the capacity was lowered
    // below the fill. With 4000 of 4096 used, 200 arrivals keep 96 and lose 104.
    const std::size_t room = bytes_.size() < capacity_ ? capacity_ - bytes_.size() : 0;
    const std::size_t kept = std::min(room, arrived.size());
    bytes_.insert(bytes_.end(), arrived.begin(), arrived.begin() + static_cast<std::ptrdiff_t>(kept));
    if (kept < arrived.size())
        overrun_ = true;
    return kept;
}

std::size_t InputQueue::Take(std::span<std::uint8_t> into)
{
    const std::size_t count = std::min(into.size(), bytes_.size());
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(count);
    std::copy(bytes_.begin(), end, into.begin());
    bytes_.erase(bytes_.begin(), end);
    return count;
}

bool InputQueue::TakeOverrun()
{
    return std::exchange(overrun_, false);
}

} // namespace serial
