// The exchange tick on its own: what each kind of tick puts on the wire, with
// the far end of a pseudo-terminal as the instrument.
#include "link/HandOverRoutines.h"
#include "link/PortControl.h"
#include "link/SendFrame.h"
#include "platform/Thread.h"
#include "platform/WinSerial.h"
#include "platform/tests/serial/PseudoTerminal.h"
#include "protocol/ExchangeScheduler.h"
#include "state/SharedState.h"
#include "state/testing/ExchangeStateTesting.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using serial::testing::Bytes;
using serial::testing::PseudoTerminal;

Bytes Pattern(std::uint8_t first, std::size_t count = CommandFrameLength)
{
    return serial::testing::Sequence(count, first);
}

void Stage(const Bytes& frame)
{
    std::copy(frame.begin(), frame.end(), SharedState.CommandFrame.begin());
    SharedState.CommandPending = 1;
}

class Tick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetExchangeState();
        SharedState.StatusFrameDecoded = 1; // the instrument has told its status
        LinkHandOvers.ShowSendResult = [this] { ++sendResults; };
        SharedState.PortHandle = CreateFileA(line.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(SharedState.PortHandle, INVALID_HANDLE_VALUE);
        DCB block{};
        ASSERT_TRUE(GetCommState(SharedState.PortHandle, &block));
        ForceLineSettings(block);
        ASSERT_TRUE(SetCommState(SharedState.PortHandle, &block));
    }

    void TearDown() override
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return SharedState.WriteWorker.expired(); }, 10000));
        TThread::EndAll(); // a send result still queued goes with this test
        CloseHandle(SharedState.PortHandle);
        SharedState.PortHandle = nullptr;
        SharedState.UploadActive = SharedState.DownloadActive = SharedState.CommandPending = 0;
        LinkHandOvers = {};
    }

    // What reaches the instrument while the window would go on running.
    Bytes OnTheWire()
    {
        QTest::qWait(50);
        Bytes bytes = line.ReceiveFor(250ms);
        QTest::qWait(10);
        return bytes;
    }

    PseudoTerminal line;
    int sendResults = 0;
    int uploadSteps = 0;
    int downloadSteps = 0;
    std::function<void()> lastUploadStep;
    const TransferSteps steps{[this] {
                                  ++uploadSteps;
                                  if (lastUploadStep)
                                      lastUploadStep();
                              },
                              [this] { ++downloadSteps; }};
    const Bytes pollFrame = Bytes(SharedState.PollFrame.begin(), SharedState.PollFrame.end());
};

TEST_F(Tick, StagedCommandLeavesOnceOnTheWorkTick)
{
    const Bytes command = Pattern(0x90);
    Stage(command);
    SharedState.ExpectedReplyLength = 28;
    EXPECT_EQ(ExchangeTick(steps), std::nullopt);
    EXPECT_EQ(OnTheWire(), command);
    EXPECT_EQ(SharedState.CommandPending, 0);
    EXPECT_EQ(SharedState.ExpectedReplyLength, 32u);

    EXPECT_EQ(ExchangeTick(steps), QString()) << "a poll tick";
    EXPECT_EQ(OnTheWire(), pollFrame);
    ExchangeTick(steps);
    EXPECT_EQ(OnTheWire(), Bytes()) << "the command is not sent again";
}

TEST_F(Tick, TwoStagingsBetweenWorkTicksGiveOneSendOfTheLater)
{
    Stage(Pattern(0x10));
    const Bytes later = Pattern(0x50);
    Stage(later);
    ExchangeTick(steps);
    EXPECT_EQ(OnTheWire(), later);
    EXPECT_EQ(sendResults, 1);
}

class CommandDuringTransfer : public Tick, public ::testing::WithParamInterface<bool> {};

TEST_P(CommandDuringTransfer, IsDroppedUnsent)
{
    const bool upload = GetParam();
    (upload ? SharedState.UploadActive : SharedState.DownloadActive) = 1;
    Stage(Pattern(0x30));
    ExchangeTick(steps);
    EXPECT_EQ(uploadSteps, upload ? 1 : 0);
    EXPECT_EQ(downloadSteps, upload ? 0 : 1);
    EXPECT_EQ(SharedState.CommandPending, 0);
    EXPECT_EQ(OnTheWire(), Bytes()) << "the steps here send nothing themselves";
}

INSTANTIATE_TEST_SUITE_P(Transfers, CommandDuringTransfer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Upload" : "Download");
                         });

// After an opening the instrument at the line is unknown until its status
// frame comes: what waits is held back, and only polls leave.
class WorkBeforeTheFirstStatus : public Tick, public ::testing::WithParamInterface<const char*> {};

TEST_P(WorkBeforeTheFirstStatus, WaitsWhilePollsGoOn)
{
    const std::string kind = GetParam();
    SharedState.StatusFrameDecoded = 0;
    if (kind == "Command")
        Stage(Pattern(0x40));
    SharedState.UploadActive = kind == "Upload" ? 1 : 0;
    SharedState.DownloadActive = kind == "Download" ? 1 : 0;
    EXPECT_EQ(ExchangeTick(steps), std::nullopt);
    EXPECT_EQ(OnTheWire(), Bytes());
    EXPECT_EQ(uploadSteps + downloadSteps, 0);
    EXPECT_EQ(SharedState.CommandPending, kind == "Command" ? 1 : 0);
    EXPECT_EQ(ExchangeTick(steps), QString());
    EXPECT_EQ(OnTheWire(), pollFrame);

    SharedState.StatusFrameDecoded = 1;
    ExchangeTick(steps);
    EXPECT_EQ(uploadSteps + downloadSteps, kind == "Command" ? 0 : 1);
    EXPECT_EQ(SharedState.CommandPending, 0);
}

INSTANTIATE_TEST_SUITE_P(Waiting, WorkBeforeTheFirstStatus, ::testing::Values("Command", "Upload", "Download"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The timer skips a work tick only when it would have found nothing to send.
struct IntervalCase {
    const char* name;
    int pollPhase; // after the tick just run: 0 after a poll tick
    int commandPending;
    int uploadActive;
    int downloadActive;
    int expected;
};

class IntervalAfterATick : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalAfterATick, IsSparseOnlyWhenTheWorkTickWouldFindNothing)
{
    const IntervalCase& row = GetParam();
    ResetExchangeState();
    SharedState.PollPhase = row.pollPhase;
    SharedState.CommandPending = row.commandPending;
    SharedState.UploadActive = row.uploadActive;
    SharedState.DownloadActive = row.downloadActive;
    EXPECT_EQ(IntervalAfterTick(), row.expected);
    SharedState.CommandPending = SharedState.UploadActive = SharedState.DownloadActive = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Waits, IntervalAfterATick,
    ::testing::Values(IntervalCase{"PollTickNothingWaits", 0, 0, 0, 0, SparseTickInterval},
                      IntervalCase{"PollTickCommandStaged", 0, 1, 0, 0, TickInterval},
                      IntervalCase{"PollTickUploading", 0, 0, 1, 0, TickInterval},
                      IntervalCase{"PollTickDownloading", 0, 0, 0, 1, TickInterval},
                      IntervalCase{"WorkTickNothingWaits", 1, 0, 0, 0, TickInterval}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(Tick, ASparseFiringPassesTheSkippedWorkTickAndPolls)
{
    SharedState.PollPhase = 1;
    EXPECT_EQ(ExchangeTick(steps), QString()) << "a poll tick";
    EXPECT_EQ(OnTheWire(), pollFrame);
    PassSkippedWorkTick();
    EXPECT_EQ(ExchangeTick(steps), QString()) << "the next firing polls again";
    EXPECT_EQ(OnTheWire(), pollFrame);
    EXPECT_EQ(SharedState.LinkCounter, 3) << "two polls without a reply";
}

TEST_F(Tick, IdleWorkTickChangesOnlyThePhase)
{
    SharedState.LinkCounter = 3;
    SharedState.RowCounter = 9;
    SharedState.ExpectedReplyLength = 28;
    const Bytes frame = Pattern(0x60);
    std::copy(frame.begin(), frame.end(), SharedState.CommandFrame.begin());
    const auto txBuffer = SharedState.TxBuffer;

    EXPECT_EQ(ExchangeTick(steps), std::nullopt);
    EXPECT_EQ(SharedState.PollPhase, 1);
    EXPECT_EQ(SharedState.LinkCounter, 3);
    EXPECT_EQ(SharedState.RowCounter, 9);
    EXPECT_EQ(SharedState.ExpectedReplyLength, 28u);
    EXPECT_EQ(SharedState.CommandPending, 0);
    EXPECT_EQ(SharedState.UploadActive, 0);
    EXPECT_EQ(SharedState.DownloadActive, 0);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), SharedState.CommandFrame.begin()));
    EXPECT_EQ(SharedState.TxBuffer, txBuffer);
    EXPECT_TRUE(SharedState.WriteWorker.expired());
    EXPECT_EQ(OnTheWire(), Bytes());
}

TEST_F(Tick, LastUploadStepSendsTheEndFrameAndNothingElse)
{
    const Bytes endFrame = Pattern(0x70);
    lastUploadStep = [&] {
        std::copy(endFrame.begin(), endFrame.end(), SharedState.CommandFrame.begin());
        SendFrame(SharedState.CommandFrame.data(), CommandFrameLength);
        SharedState.UploadActive = 0;
    };
    SharedState.UploadActive = 1;
    Stage(Pattern(0x20));
    ExchangeTick(steps);
    EXPECT_EQ(OnTheWire(), endFrame);
    EXPECT_EQ(sendResults, 1);
    EXPECT_EQ(SharedState.CommandPending, 0);
}

} // namespace
