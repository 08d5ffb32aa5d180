// The last frame leaves whole: a write is reported done, and the port's old
// settings go back at its close, only once the bytes have left the port. On
// a pseudo-terminal they leave at once, so the order of the calls that drain
// and set the line is what is looked at.
#include "link/SerialLink.h"
#include "platform/Thread.h"
#include "platform/tests/serial/PseudoTerminal.h"
#include "platform/tests/serial/TerminalCalls.h"
#include "protocol/Frames.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using serial::testing::ForgetTerminalCalls;
using serial::testing::NoteTerminalCall;
using serial::testing::TerminalCalls;
using Calls = std::vector<std::string>;

class LineDrain : public ::testing::Test {
protected:
    void SetUp() override
    {
        link.SetHandOvers({[](const ReceivedReply&) {},
                           [this](std::uint64_t, bool ok) {
                               NoteTerminalCall(ok ? "written" : "failed");
                               ++results;
                           }});
        ASSERT_EQ(link.Open(QString::fromStdString(line.Path())), QString());
        ForgetTerminalCalls();
    }

    void TearDown() override
    {
        link.Close();
        TThread::EndAll();
    }

    // Sends the poll and waits until its write has been reported.
    void SendAndWait()
    {
        const int before = results;
        link.Send(PollFrame(), StatusFrameLength);
        ASSERT_TRUE(QTest::qWaitFor([&] { return results > before; }, 5000));
        EXPECT_EQ(line.Receive(PollFrame().size()).size(), PollFrame().size());
    }

    serial::testing::PseudoTerminal line;
    SerialLink link;
    int results = 0;
};

TEST_F(LineDrain, AWriteIsReportedDoneOnceItsBytesHaveLeft)
{
    SendAndWait();
    EXPECT_EQ(TerminalCalls(), (Calls{"drain", "written"}));
}

TEST_F(LineDrain, ClosingPutsTheSettingsBackOnlyAfterTheOutputHasLeft)
{
    SendAndWait();
    ForgetTerminalCalls();
    link.Close();
    EXPECT_EQ(TerminalCalls(), (Calls{"drain", "set"}));
}

} // namespace
