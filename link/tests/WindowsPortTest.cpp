// The link on Windows' own serial calls, with the instrument simulator at the
// far end of the port named by VLAGOMER_TEST_PORT (under Wine: a COM name
// linked to the simulator's pseudo-terminal). The simulator runs --steady.
#include "link/PortFailureReason.h"
#include "link/SerialLink.h"
#include "platform/Thread.h"
#include "protocol/Frames.h"
#include "protocol/StatusReadings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

QString TestPort()
{
    const char* port = std::getenv("VLAGOMER_TEST_PORT");
    return port == nullptr ? QString() : QString::fromLocal8Bit(port);
}

// Wine lets a second program open a serial port that one holds; Windows
// does not.
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Runs the hand-overs of the workers until `done` or the time is up.
template <class Done>
bool RunUntil(Done done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class WindowsPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TestPort().isEmpty())
            GTEST_SKIP() << "VLAGOMER_TEST_PORT names no port with the simulator behind it";
        link.SetHandOvers({[this](const ReceivedReply& reply) { replies.push_back(reply); },
                           [this](std::uint64_t, bool ok) { sendsFailed += ok ? 0 : 1; }});
    }

    void TearDown() override
    {
        link.Close();
        link.SetHandOvers({});
    }

    // Polls and waits for the status frame that answers.
    bool PollAnswered()
    {
        const std::size_t before = replies.size();
        link.Send(PollFrame(), StatusFrameLength);
        return RunUntil([&] { return replies.size() > before; });
    }

    SerialLink link;
    std::vector<ReceivedReply> replies;
    int sendsFailed = 0;
};

TEST_F(WindowsPort, PollsAreAnsweredWithTheInstrumentsReadings)
{
    ASSERT_EQ(link.Open(TestPort()), QString());
    for (int poll = 0; poll < 4; ++poll)
        ASSERT_TRUE(PollAnswered()) << "poll " << poll;
    for (const ReceivedReply& reply : replies) {
        ASSERT_EQ(reply.Bytes.size(), std::size_t{StatusFrameLength});
        const auto frame = reply.StatusFrame();
        EXPECT_DOUBLE_EQ(ReadingValue(frame, Reading::W), 1.2);
    }
    EXPECT_EQ(sendsFailed, 0);
}

// Windows gives a closed handle's value to the next one opened: a worker of
// the old opening must have ended before the close, or it would read from
// the new port. Closed in the middle of an exchange, again and again.
TEST_F(WindowsPort, ClosedWhileBusyItsWorkersHaveEndedAndItOpensAgainAtOnce)
{
    for (int opening = 0; opening < 15; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_EQ(link.Open(TestPort()), QString());
        ASSERT_TRUE(PollAnswered());
        link.Send(PollFrame(), StatusFrameLength); // still on the line when it closes
        const auto reader = link.ReadWorker();
        const auto writer = link.WriteWorker();
        link.Close();
        EXPECT_TRUE(reader.expired());
        EXPECT_TRUE(writer.expired());
    }
}

TEST_F(WindowsPort, ASecondOpenerIsRefusedAndToldTheReason)
{
    if (UnderWine())
        GTEST_SKIP() << "Wine does not hold a serial port for the program that opened it";
    ASSERT_EQ(link.Open(TestPort()), QString());
    SerialLink second;
    EXPECT_FALSE(second.Open(TestPort()).isEmpty());
    const DWORD error = GetLastError();
    EXPECT_FALSE(second.OpenOk());
    const std::string reason = PortFailureReason(TestPort().toStdString(), error);
    EXPECT_NE(reason.find("занят"), std::string::npos) << reason;
    ASSERT_TRUE(PollAnswered()) << "the first opener goes on";
}

TEST(WindowsPortName, ThatNamesNoPortIsRefusedAndToldTheReason)
{
    SerialLink link;
    EXPECT_FALSE(link.Open(QStringLiteral("COM77")).isEmpty());
    const DWORD error = GetLastError();
    const std::string reason = PortFailureReason("COM77", error);
    EXPECT_NE(reason.find("COM77"), std::string::npos) << reason;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TThread::EndAll();
    return result;
}
