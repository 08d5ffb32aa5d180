// The exchange tick on its own: what each kind of tick puts on the wire, with
// the far end of a pseudo-terminal as the instrument.
#include "link/ExchangeScheduler.h"
#include "link/SerialLink.h"
#include "link/WriteThread.h"
#include "platform/Thread.h"
#include "platform/tests/serial/PseudoTerminal.h"
#include "protocol/Frames.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using serial::testing::Bytes;
using serial::testing::PseudoTerminal;

// The start value comes first and the length second, the reverse of Sequence, so that a
// command-length frame needs the start value alone.
Bytes Pattern(std::uint8_t first, std::size_t count = CommandFrameLength)
{
    return serial::testing::Sequence(count, first);
}

// A grade transfer as the work tick sees it: flags and counted steps.
struct FakeTransfer {
    bool uploading = false;
    bool downloading = false;
    int uploadSteps = 0;
    int downloadSteps = 0;
    std::function<void()> lastUploadStep;

    // The returned routines hold `this` and read the flags at each call: a test may start or end a
    // transfer after installing them, but the object must stay where it is while the scheduler may
    // tick.
    TransferSteps Steps()
    {
        return {[this] { return uploading || downloading; },
                [this] {
                    if (uploading) {
                        ++uploadSteps;
                        if (lastUploadStep)
                            lastUploadStep();
                    }
                    if (downloading)
                        ++downloadSteps;
                }};
    }
};

// Ticks are run by hand; no timer takes part. After SetUp the first Tick() is a work tick, the
// next a poll tick, and so on in turn, so a test counts its calls to know the phase it is in.
class Tick : public ::testing::Test {
protected:
    void SetUp() override
    {
        exchange.SetTransferSteps(transfer.Steps());
        link.SetHandOvers({[this](const ReceivedReply& reply) { replies.push_back(reply.Bytes); },
                           [this](std::uint64_t, bool) { ++sendResults; }});
        ASSERT_EQ(link.Open(QString::fromStdString(line.Path())), QString());
        // Has to follow Open: opening the port forgets the instrument, so a status reported
        // earlier would be lost and work ticks would hold everything back.
        status.Report(0); // the instrument has told its status
    }

    void TearDown() override
    {
        // A send worker uses the port's handle until its write has ended, and its turn may come as
        // late as FrameSpacing after the frame before, so the port is closed only once the worker
        // has gone.
        EXPECT_TRUE(QTest::qWaitFor([this] { return link.WriteWorker().expired(); }, 10000));
        link.Close();
        TThread::EndAll(); // a send result still queued goes with this test
    }

    void Stage(const Bytes& frame)
    {
        std::copy(frame.begin(), frame.end(), exchange.CommandFrame().begin());
        exchange.StageCommandFrame();
    }

    // What reaches the instrument while the window would go on running.
    Bytes OnTheWire()
    {
        // The waits let queued hand-overs run on this thread, so that a test can look at
        // `sendResults` directly after this returns. A frame sent right behind another leaves 250
        // ms after it, which 50 ms and 250 ms together still cover.
        QTest::qWait(50);
        Bytes bytes = line.ReceiveFor(250ms);
        QTest::qWait(10);
        return bytes;
    }

    PseudoTerminal line;
    SerialLink link;
    InstrumentStatus status;
    ExchangeScheduler exchange{link, status};
    FakeTransfer transfer;
    int sendResults = 0;
    std::vector<Bytes> replies;
    const Bytes pollFrame = Bytes(PollFrame().begin(), PollFrame().end());
};

// Three ticks: work sends the command, poll sends the poll frame, and the second work tick finds
// nothing staged and stays silent.
TEST_F(Tick, StagedCommandLeavesOnceOnTheWorkTickAndAwaitsAStatusFrame)
{
    const Bytes command = Pattern(0x90);
    Stage(command);
    EXPECT_EQ(exchange.Tick(), TickOutcome::Work);
    EXPECT_EQ(line.ReceiveFor(250ms), command);
    EXPECT_FALSE(exchange.CommandStaged());
    const Bytes status = Pattern(0x01, StatusFrameLength);
    line.Send(status);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !replies.empty(); }, 3000)) << "the answer is a status frame";
    EXPECT_EQ(replies, std::vector<Bytes>{status});

    EXPECT_EQ(exchange.Tick(), TickOutcome::Poll) << "a poll tick";
    EXPECT_EQ(OnTheWire(), pollFrame);
    exchange.Tick();
    EXPECT_EQ(OnTheWire(), Bytes()) << "the command is not sent again";
}

TEST_F(Tick, TwoStagingsBetweenWorkTicksGiveOneSendOfTheLater)
{
    Stage(Pattern(0x10));
    const Bytes later = Pattern(0x50);
    Stage(later);
    exchange.Tick();
    EXPECT_EQ(OnTheWire(), later);
    // This success is handed over even if its sender did not ask for the result: LastHandedOk is
    // false after an opening, so the first result gets through.
    EXPECT_EQ(sendResults, 1);
}

TEST_F(Tick, StagingACommandWritesItsSlotsAndKeepsTheTailOfALongerFrame)
{
    exchange.CommandFrame().fill(0x55);
    // One command byte and 11 slots of 3 bytes fill 1 + 11 * 3 = 34 bytes; the buffer has 43, so
    // the last 9 keep 0x55.
    exchange.Stage(CmdSetA, {Scaled(ValueKind::Coefficient, 1.0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(exchange.CommandStaged());
    const FrameBuffer& frame = exchange.CommandFrame();
    EXPECT_EQ(frame[0], CmdSetA);
    EXPECT_EQ(Bytes(frame.begin() + 1, frame.begin() + 4), (Bytes{0x01, 0x78, 0x2A}));
    EXPECT_EQ(Bytes(frame.begin() + 34, frame.end()), Bytes(9, 0x55));
}

class CommandDuringTransfer : public Tick, public ::testing::WithParamInterface<bool> {};

// A running transfer takes the work tick: its step runs once, and the staged command is thrown
// away rather than kept until the transfer is over.
TEST_P(CommandDuringTransfer, IsDroppedUnsent)
{
    const bool upload = GetParam();
    (upload ? transfer.uploading : transfer.downloading) = true;
    Stage(Pattern(0x30));
    exchange.Tick();
    EXPECT_EQ(transfer.uploadSteps, upload ? 1 : 0);
    EXPECT_EQ(transfer.downloadSteps, upload ? 0 : 1);
    EXPECT_FALSE(exchange.CommandStaged());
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
    status.Forget();
    if (kind == "Command")
        Stage(Pattern(0x40));
    transfer.uploading = kind == "Upload";
    transfer.downloading = kind == "Download";
    // The outcome names the phase, not that something was sent.
    EXPECT_EQ(exchange.Tick(), TickOutcome::Work);
    EXPECT_EQ(OnTheWire(), Bytes());
    EXPECT_EQ(transfer.uploadSteps + transfer.downloadSteps, 0);
    EXPECT_EQ(exchange.CommandStaged(), kind == "Command");
    EXPECT_EQ(exchange.Tick(), TickOutcome::Poll);
    EXPECT_EQ(OnTheWire(), pollFrame);

    // The tick after this report is a work tick again, so a held command leaves or a held transfer
    // takes its first step there.
    status.Report(0);
    exchange.Tick();
    EXPECT_EQ(transfer.uploadSteps + transfer.downloadSteps, kind == "Command" ? 0 : 1);
    EXPECT_FALSE(exchange.CommandStaged());
}

INSTANTIATE_TEST_SUITE_P(Waiting, WorkBeforeTheFirstStatus, ::testing::Values("Command", "Upload", "Download"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Opening or closing the port forgets the instrument and what was staged for it.
TEST(Opening, ForgetsTheInstrumentAndTheStagedCommand)
{
    // The port is never opened here: Close runs the opening-changed routine all the same, and
    // constructing the scheduler is what ties `status` and the staging to it.
    SerialLink link;
    InstrumentStatus status;
    ExchangeScheduler exchange{link, status};
    status.Report(1234);
    exchange.StageCommandFrame();
    link.Close();
    EXPECT_FALSE(status.Reported);
    EXPECT_EQ(status.AccessCode, 0);
    EXPECT_FALSE(exchange.CommandStaged());
}

// The timer skips a work tick only when it would have found nothing to send.
struct IntervalCase {
    const char* name;
    bool pollTickNext; // after the tick just run: false after a poll tick
    bool commandStaged;
    bool uploading;
    bool downloading;
    int expected;
};

class IntervalAfterATick : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalAfterATick, IsSparseOnlyWhenTheWorkTickWouldFindNothing)
{
    const IntervalCase& row = GetParam();
    SerialLink link;
    InstrumentStatus status;
    ExchangeScheduler exchange{link, status};
    FakeTransfer transfer;
    transfer.uploading = row.uploading;
    transfer.downloading = row.downloading;
    exchange.SetTransferSteps(transfer.Steps());
    // A new scheduler has the work tick next, as after a poll tick. Passing it over leaves the
    // poll tick next, as after a work tick.
    if (row.pollTickNext)
        exchange.PassSkippedWorkTick();
    if (row.commandStaged)
        exchange.StageCommandFrame();
    EXPECT_EQ(exchange.IntervalAfterTick(), row.expected);
}

constexpr int Sparse = ExchangeScheduler::SparseTickInterval;
constexpr int Dense = ExchangeScheduler::TickInterval;

// Sparse needs both the work tick next and nothing waiting. In the last row nothing waits either,
// but the poll comes next and must not be delayed.
INSTANTIATE_TEST_SUITE_P(
    Waits, IntervalAfterATick,
    ::testing::Values(IntervalCase{"PollTickNothingWaits", false, false, false, false, Sparse},
                      IntervalCase{"PollTickCommandStaged", false, true, false, false, Dense},
                      IntervalCase{"PollTickUploading", false, false, true, false, Dense},
                      IntervalCase{"PollTickDownloading", false, false, false, true, Dense},
                      IntervalCase{"WorkTickNothingWaits", true, false, false, false, Dense}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(Tick, ASparseFiringPassesTheSkippedWorkTickAndPolls)
{
    // Stands for the work tick that the longer wait left out; without it Tick() would run the work
    // phase and no poll would leave.
    exchange.PassSkippedWorkTick();
    EXPECT_EQ(exchange.Tick(), TickOutcome::Poll) << "a poll tick";
    EXPECT_EQ(OnTheWire(), pollFrame);
    exchange.PassSkippedWorkTick();
    EXPECT_EQ(exchange.Tick(), TickOutcome::Poll) << "the next firing polls again";
    EXPECT_EQ(OnTheWire(), pollFrame);
    // Each poll sent takes one off: 5 at the start, then 4, then 3.
    EXPECT_EQ(exchange.PollsLeft(), 3) << "two polls without a reply";
}

TEST_F(Tick, IdleWorkTickChangesOnlyThePhase)
{
    exchange.PassSkippedWorkTick();
    exchange.Tick(); // a poll: one left fewer
    OnTheWire();
    const int pollsLeft = exchange.PollsLeft();
    const Bytes frame = Pattern(0x60);
    // Copied without Stage(), so the buffer holds new bytes that were never marked for sending.
    std::copy(frame.begin(), frame.end(), exchange.CommandFrame().begin());
    // The poll's worker has to be gone first; only then does an expired WriteWorker() after the
    // tick prove that no new one was started.
    ASSERT_TRUE(QTest::qWaitFor([this] { return link.WriteWorker().expired(); }, 10000));

    EXPECT_EQ(exchange.Tick(), TickOutcome::Work);
    EXPECT_TRUE(exchange.PollTickNext());
    EXPECT_EQ(exchange.PollsLeft(), pollsLeft);
    EXPECT_FALSE(exchange.CommandStaged());
    EXPECT_EQ(transfer.uploadSteps + transfer.downloadSteps, 0);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), exchange.CommandFrame().begin()));
    EXPECT_TRUE(link.WriteWorker().expired());
    EXPECT_EQ(OnTheWire(), Bytes());
}

TEST_F(Tick, LastUploadStepSendsTheEndFrameAndNothingElse)
{
    const Bytes endFrame = Pattern(0x70);
    // Runs within the work tick. Send takes its own copy of the frame, and clearing `uploading`
    // makes this step the last.
    transfer.lastUploadStep = [&] {
        link.Send(endFrame, StatusFrameLength);
        transfer.uploading = false;
    };
    transfer.uploading = true;
    Stage(Pattern(0x20));
    exchange.Tick();
    EXPECT_EQ(OnTheWire(), endFrame);
    EXPECT_EQ(sendResults, 1);
    EXPECT_FALSE(exchange.CommandStaged());
}

} // namespace
