#pragma once
// Shared steps of the tests that run the window's exchange with an
// instrument on a pseudo-terminal.
#include "app/tests/InstrumentPeer.h"

#include "protocol/Frames.h"
#include "sim/InstrumentFrames.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <vector>

// What the instrument answers a poll with in that state.
inline std::vector<std::uint8_t> StatusFrameOf(const sim::InstrumentState& state)
{
    const sim::StatusFrame frame = sim::BuildStatusFrame(state);
    return {frame.begin(), frame.end()};
}

// Waits for count bytes from the program while its window goes on running.
inline std::vector<std::uint8_t> Receive(InstrumentPeer& peer, std::size_t count,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(3))
{
    using namespace std::chrono_literals;
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const std::vector<std::uint8_t> more = peer.Read(count - bytes.size(), 2ms);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

inline void RunWindowFor(std::chrono::milliseconds duration)
{
    QTest::qWait(static_cast<int>(duration.count()));
}

template <class Condition>
bool RunWindowUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}
