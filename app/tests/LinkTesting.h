#pragma once
// Shared steps of the tests that run the real window against an instrument
// on a pseudo-terminal: the exchange state reset, bytes awaited while the
// window runs, and a shown window whose replies are counted.
#include "app/tests/InstrumentPeer.h"
#include "app/tests/WindowTesting.h"

#include "link/HandOverRoutines.h"
#include "sim/InstrumentFrames.h"
#include "state/testing/ExchangeStateTesting.h"

#include <QComboBox>
#include <QToolButton>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace linktesting {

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

class Link : public ShownWindow {
protected:
    void SetUp() override
    {
        ResetExchangeState();
        ShownWindow::SetUp();
        // Every reply handed to the window is counted and its bytes kept.
        LinkHandOvers.HandleReply = [this] {
            ++replies;
            lastReply.assign(SharedState.RxBuffer.begin(), SharedState.RxBuffer.end());
            form.HandleReply();
        };
    }

    void Open(const std::string& portName)
    {
        form.ComboBox1->setCurrentText(QString::fromStdString(portName));
        ASSERT_FALSE(form.SpeedButton1->isChecked());
        form.SpeedButton1->click();
    }

    void ClickPortButton() { form.SpeedButton1->click(); }

    QString StatusText() const { return form.StatusBar1->panelText(0); }

    InstrumentPeer peer;
    int replies = 0;
    Bytes lastReply;
    const Bytes pollFrame = Bytes(SharedState.PollFrame.begin(), SharedState.PollFrame.end());
};

} // namespace linktesting
