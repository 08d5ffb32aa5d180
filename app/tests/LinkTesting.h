#pragma once
// A shown window against an instrument on a pseudo-terminal, whose replies
// are counted; the exchange steps shared with other window tests come from
// ExchangeTesting.h.
#include "app/tests/ExchangeTesting.h"
#include "app/tests/InstrumentPeer.h"
#include "app/tests/WindowTesting.h"

#include "link/SerialLink.h"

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

class Link : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        // Every reply handed to the window is counted and its bytes kept.
        const LinkHandOvers window = form.link().HandOvers();
        form.link().SetHandOvers({[this, window](const ReceivedReply& reply) {
                                      ++replies;
                                      lastReply = reply.Bytes;
                                      window.Reply(reply);
                                  },
                                  window.SendResult});
    }

    void Open(const std::string& portName)
    {
        form.portNameBox->setCurrentText(QString::fromStdString(portName));
        ASSERT_FALSE(form.portButton->isChecked());
        form.portButton->click();
    }

    void ClickPortButton() { form.portButton->click(); }

    // The instrument answers the next poll with its status: from then on,
    // work ticks send what waits.
    void AnswerAPoll(InstrumentPeer& at)
    {
        ASSERT_EQ(Receive(at, 34), pollFrame);
        at.Write(StatusFrameOf({}));
        ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));
    }

    QString StatusText() const { return form.statusBar->panelText(0); }

    InstrumentPeer peer;
    int replies = 0;
    Bytes lastReply;
    const Bytes pollFrame = Bytes(PollFrame().begin(), PollFrame().end());
};

} // namespace linktesting
