#pragma once
// When a wait gives up; none for a wait without time limit.
#include "platform/WinSerial.h"

#include <chrono>
#include <climits>
#include <optional>

namespace serial {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

inline Deadline DeadlineAfter(DWORD milliseconds)
{
    if (milliseconds == INFINITE)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

inline bool Passed(const Deadline& deadline)
{
    return deadline && Clock::now() >= *deadline;
}

// For poll(): -1 without limit, else the whole milliseconds left, rounded up
// so that a wait never wakes just short of its deadline and turns into a
// series of zero-time polls.
inline int PollTimeout(const Deadline& deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

} // namespace serial
