#pragma once
// Shared steps of the tests that run the real window against an instrument on
// a pseudo-terminal: the exchange state reset, waiting for bytes or a
// condition while the window goes on running.
#include "app/tests/InstrumentPeer.h"

#include "sim/InstrumentFrames.h"
#include "state/SharedState.h"
#include "state/testing/ExchangeStateTesting.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <vector>

namespace link_testing {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

inline Bytes StatusFrameOf(const sim::InstrumentState& state)
{
    const sim::StatusFrame frame = sim::BuildStatusFrame(state);
    return Bytes(frame.begin(), frame.end());
}

// Waits for count bytes from the program while its window goes on running.
inline Bytes Receive(InstrumentPeer& peer, std::size_t count, std::chrono::milliseconds timeout = 3s)
{
    Bytes bytes;
    const auto deadline = Clock::now() + timeout;
    while (bytes.size() < count && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const Bytes more = peer.Read(count - bytes.size(), 2ms);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

inline void RunWindowFor(std::chrono::milliseconds duration)
{
    QTest::qWait(static_cast<int>(duration.count()));
}

template <class Condition>
bool RunWindowUntil(Condition condition, std::chrono::milliseconds timeout = 5s)
{
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

} // namespace link_testing
