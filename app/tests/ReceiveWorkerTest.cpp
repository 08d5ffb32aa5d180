// The receive worker alone on a pseudo-terminal: what it hands over, and what
// it must not.
#include "app/tests/InstrumentPeer.h"

#include "link/SerialLink.h"
#include "link/SerialLink.h"
#include "link/ReadThread.h"
#include "link/ReplyWindow.h"
#include "platform/WinSerial.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

HANDLE OpenConfigured(const std::string& path)
{
    const HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
    DCB block{};
    block.DCBlength = sizeof(DCB);
    if (port != INVALID_HANDLE_VALUE && GetCommState(port, &block)) {
        ForceLineSettings(block);
        SetCommState(port, &block);
    }
    return port;
}

Bytes Frame(std::uint8_t first)
{
    Bytes frame(32);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(first + i);
    return frame;
}

// A reply handed over: its bytes and the number of the frame it answers.
struct Handed {
    Bytes bytes;
    std::uint64_t sequence;
    bool operator==(const Handed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Handed& handed)
{
    return out << handed.bytes.size() << " bytes, first " << int(handed.bytes.empty() ? 0 : handed.bytes[0])
               << ", for frame " << handed.sequence;
}

class ReceiveWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = OpenConfigured(peer.Path());
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
    }

    // Bytes that came before the worker set its event mask are history to
    // it, as on a port just opened: the test's bytes come after.
    template <class Worker>
    void StartWorker()
    {
        worker = TThread::Start<Worker>(port, replies,
                                        [this](const ReceivedReply& reply) { handed.push_back({reply.Bytes, reply.Sequence}); });
        QTest::qWait(500);
    }

    // A frame leaves that asks for `expected` bytes, as a send worker tells.
    void FrameLeaves(std::uint64_t sequence, std::uint32_t expected)
    {
        replies->FrameLeaves(
            sequence, expected,
            [this] {
                DWORD errors = 0;
                COMSTAT status{};
                return ClearCommError(port, &errors, &status) ? status.cbInQue : DWORD{0};
            },
            [this] { PurgeComm(port, PURGE_RXCLEAR); });
    }

    void TearDown() override
    {
        CloseHandle(port);
        ASSERT_TRUE(QTest::qWaitFor([this] { return worker.expired(); }, 10000));
        TThread::EndAll(); // a reply still queued goes with this test
    }

    InstrumentPeer peer;
    HANDLE port = nullptr;
    std::shared_ptr<ReplyWindow> replies = std::make_shared<ReplyWindow>();
    std::weak_ptr<TThread> worker;
    std::vector<Handed> handed;
};

// Closes the port between the count and the read, as a close on the
// user-interface thread may.
class ClosingReadThread : public ReadThread {
public:
    ClosingReadThread(HANDLE port, std::shared_ptr<ReplyWindow> replies, ReplyHandOver handOver)
        : ReadThread(port, std::move(replies), std::move(handOver)), port_(port) {}

protected:
    void QueueCounted() override { CloseHandle(port_); }

private:
    HANDLE port_;
};

// Held up before each read, as on a machine too busy to run it at once.
class HeldUpReadThread : public ReadThread {
public:
    using ReadThread::ReadThread;

protected:
    void QueueCounted() override { std::this_thread::sleep_for(120ms); }
};

TEST_F(ReceiveWorker, ReadFailingBecauseThePortClosedHandsNothingOver)
{
    StartWorker<ClosingReadThread>();
    FrameLeaves(1, 32);
    peer.Write(Frame(1));
    ASSERT_TRUE(QTest::qWaitFor([this] { return worker.expired(); }, 10000)) << "the worker ends";
    QTest::qWait(50);
    EXPECT_TRUE(handed.empty()) << "a cleared buffer was handed over as a reply";
}

// One step of the line: a frame leaves asking for `expected` bytes, or bytes
// come; then a pause.
struct Step {
    std::uint64_t frame; // 0: bytes come
    std::uint32_t expected;
    Bytes bytes;
    std::chrono::milliseconds pauseAfter;
};

Step Leaves(std::uint64_t frame, std::uint32_t expected, std::chrono::milliseconds pauseAfter = 0ms)
{
    return {frame, expected, {}, pauseAfter};
}

Step Comes(Bytes bytes, std::chrono::milliseconds pauseAfter = 0ms)
{
    return {0, 0, std::move(bytes), pauseAfter};
}

struct Arrival {
    const char* name;
    std::vector<Step> steps;
    std::vector<Handed> expected;
};

std::ostream& operator<<(std::ostream& out, const Arrival& row)
{
    return out << row.name;
}

Bytes Part(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

Bytes Joined(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const Bytes Reply = Frame(0x40);
const Bytes LateReply = Frame(0x10);
const Bytes GradeReply = Part(Frame(0x60), 0, 28);

// Whether the receive worker runs at once or is held up before each read.
class ReplyArrival : public ReceiveWorker, public ::testing::WithParamInterface<std::tuple<Arrival, bool>> {};

TEST_P(ReplyArrival, HandsOverOnlyAWholeReplyToItsOwnFrame)
{
    const auto& [arrival, heldUp] = GetParam();
    if (heldUp)
        StartWorker<HeldUpReadThread>();
    else
        StartWorker<ReadThread>();
    for (const Step& step : arrival.steps) {
        if (step.frame != 0)
            FrameLeaves(step.frame, step.expected);
        else
            peer.Write(step.bytes);
        QTest::qWait(static_cast<int>(step.pauseAfter.count()));
    }
    QTest::qWait(600);
    FrameLeaves(99, 32); // the time of the last frame ends
    QTest::qWait(50);
    EXPECT_EQ(handed, arrival.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Line, ReplyArrival,
    ::testing::Combine(
        ::testing::Values(
            Arrival{"AtOnce", {Leaves(1, 32), Comes(Reply)}, {{Reply, 1}}},
            Arrival{"TwoBursts50msApart", {Leaves(1, 32), Comes(Part(Reply, 0, 20), 50ms), Comes(Part(Reply, 20, 12))},
                    {{Reply, 1}}},
            Arrival{"HeldByAnAdapter",
                    {Leaves(1, 32), Comes(Part(Reply, 0, 8), 16ms), Comes(Part(Reply, 8, 8), 16ms),
                     Comes(Part(Reply, 16, 8), 16ms), Comes(Part(Reply, 24, 8))},
                    {{Reply, 1}}},
            Arrival{"GradeReplyAndSilenceBeforeTheNextFrame",
                    {Leaves(1, 28), Comes(GradeReply, 400ms), Leaves(2, 32)}, {{GradeReply, 1}}},
            // Whole in count, but the next frame left before the line was
            // quiet: more of it may have been on its way.
            Arrival{"GradeReplyRightBeforeTheNextFrame", {Leaves(1, 28), Comes(GradeReply), Leaves(2, 32)}, {}},
            // A late reply's head came before the next frame left, its tail
            // after: no reply, nor what runs on from the tail.
            Arrival{"TailOfALateReplyRunningIntoTheNextReply",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 29)), Leaves(2, 32), Comes(Part(LateReply, 29, 3), 40ms),
                     Comes(Reply)},
                    {}},
            Arrival{"TailOfALateReplyGluedToTheHeadOfTheNext",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 22)), Leaves(2, 32),
                     Comes(Joined(Part(LateReply, 22, 10), Part(Reply, 0, 22)))},
                    {}},
            Arrival{"TailThenSilenceThenTheReply",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 29)), Leaves(2, 32), Comes(Part(LateReply, 29, 3), 300ms),
                     Comes(Reply)},
                    {{Reply, 2}}},
            Arrival{"WholeInCountThenMoreInBursts",
                    {Leaves(1, 32), Leaves(2, 32), Comes(Joined(Part(LateReply, 22, 10), Part(Reply, 0, 22)), 50ms),
                     Comes(Part(Reply, 22, 10))},
                    {}},
            Arrival{"HalfAReplyThenSilenceThenTheNextFramesReply",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 16), 300ms), Leaves(2, 32), Comes(Reply)},
                    {{Reply, 2}}},
            Arrival{"OneByteLong", {Leaves(1, 32), Comes(Joined(Reply, {0x7F}))}, {}},
            Arrival{"AStatusReplyInTheTimeOfARowRequest", {Leaves(1, 28), Comes(Reply)}, {}},
            Arrival{"AGradeReplyInTheTimeOfAPoll", {Leaves(1, 32), Comes(GradeReply)}, {}},
            Arrival{"NoFrameAsksForAnAnswer", {Leaves(1, 0), Comes(Reply)}, {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Arrival, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_HeldUp" : "_AtOnce");
    });

} // namespace
