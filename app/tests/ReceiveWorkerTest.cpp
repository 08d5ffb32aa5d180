// The receive worker alone on a pseudo-terminal: what it hands over, and what
// it must not.
#include "app/tests/InstrumentPeer.h"

#include "link/SerialLink.h"
#include "link/ReadThread.h"
#include "link/ReplyWindow.h"
#include "platform/WinSerial.h"
#include "sim/InstrumentFrames.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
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

// A status frame as the instrument sends it, its readings told apart by W.
Bytes Frame(std::uint16_t water)
{
    sim::InstrumentState state;
    state.N1 = 21000;
    state.N2 = 16150;
    state.N3 = 26000;
    state.W = water;
    const sim::StatusFrame frame = sim::BuildStatusFrame(state);
    return {frame.begin(), frame.end()};
}

Bytes GradeReplyBytes()
{
    sim::GradeRow row;
    row.Name.fill(' ');
    row.Name[0] = 'x';
    row.A = 12500;
    const sim::GradeReply reply = sim::BuildGradeReply(row);
    return {reply.begin(), reply.end()};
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

    // A frame leaves that asks for `expected` bytes, as a send worker tells,
    // and hands over the grade reply whose time it ends.
    void FrameLeaves(std::uint64_t sequence, std::uint32_t expected)
    {
        const std::optional<ReceivedReply> completed = replies->FrameLeaves(
            sequence, expected,
            [this] {
                DWORD errors = 0;
                COMSTAT status{};
                return ClearCommError(port, &errors, &status) ? status.cbInQue : DWORD{0};
            },
            [this] { PurgeComm(port, PURGE_RXCLEAR); });
        if (completed)
            handed.push_back({completed->Bytes, completed->Sequence});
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
    peer.Write(Frame(100));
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
    // Whether the worker's timing may cost replies: a worker that reads late
    // finds bytes still queued as a frame leaves and drops them; one that
    // reads early splits a run. Fewer of the replies, never others.
    bool mayLoseWhenLate = false;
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

const Bytes Reply = Frame(2345);
const Bytes LateReply = Frame(1234);
const Bytes ThirdReply = Frame(3456);
const Bytes FourthReply = Frame(4567);
const Bytes GradeReply = GradeReplyBytes();

// Whether `some` is `all` with some of its replies left out.
bool FewerOf(const std::vector<Handed>& some, const std::vector<Handed>& all)
{
    auto next = all.begin();
    for (const Handed& reply : some) {
        next = std::find(next, all.end(), reply);
        if (next == all.end())
            return false;
        ++next;
    }
    return true;
}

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
    if (arrival.mayLoseWhenLate && handed != arrival.expected) {
        EXPECT_TRUE(FewerOf(handed, arrival.expected)) << ::testing::PrintToString(handed);
    } else {
        EXPECT_EQ(handed, arrival.expected);
    }
    // Every row's bytes end in its last reply, or came and made none.
    if (handed == arrival.expected) {
        EXPECT_EQ(replies->BytesWithoutReply(), arrival.expected.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, ReplyArrival,
    ::testing::Combine(
        ::testing::Values(
            Arrival{"AtOnce", {Leaves(1, 32), Comes(Reply)}, {{Reply, 1}}},
            // A status frame tells no frame it answers: late, it still is one.
            Arrival{"LateByOneSlot", {Leaves(1, 32, 250ms), Leaves(2, 32, 10ms), Comes(Reply)}, {{Reply, 2}}},
            Arrival{"LateByTwoSlots", {Leaves(1, 32, 250ms), Leaves(2, 28, 250ms), Leaves(3, 32, 10ms), Comes(Reply)},
                    {{Reply, 3}}},
            Arrival{"AGradeReplyLateByOneSlotInThePollsTime",
                    {Leaves(1, 28, 250ms), Leaves(2, 32, 10ms), Comes(GradeReply)}, {}},
            Arrival{"HeldByAnAdapter",
                    {Leaves(1, 32), Comes(Part(Reply, 0, 8), 16ms), Comes(Part(Reply, 8, 8), 16ms),
                     Comes(Part(Reply, 16, 8), 16ms), Comes(Part(Reply, 24, 8))},
                    {{Reply, 1}}},
            // Bursts further apart than an adapter holds bytes are pieces of
            // no reply, unless a late worker reads them as one.
            Arrival{"TwoBursts50msApart", {Leaves(1, 32), Comes(Part(Reply, 0, 20), 50ms), Comes(Part(Reply, 20, 12))},
                    {{Reply, 1}}, true},
            Arrival{"GradeReplyAndSilenceBeforeTheNextFrame",
                    {Leaves(1, 28), Comes(GradeReply, 400ms), Leaves(2, 32)}, {{GradeReply, 1}}},
            // Told only once the frame's time is over: until then the 28
            // bytes could be the head of a status frame.
            Arrival{"GradeReplyThenMoreInItsTime",
                    {Leaves(1, 28), Comes(GradeReply, 100ms), Comes(Part(Reply, 0, 4), 100ms), Leaves(2, 32)}, {}},
            Arrival{"GradeReplyStraddlingTheNextFrame",
                    {Leaves(1, 28), Comes(Part(GradeReply, 0, 20)), Leaves(2, 32), Comes(Part(GradeReply, 20, 8))},
                    {{GradeReply, 1}}, true},
            Arrival{"BytesQueuedUnreadWhenAFrameLeaves", {Leaves(1, 32), Comes(Reply), Leaves(2, 32)}, {{Reply, 1}},
                    true},
            // A whole reply straddling the next frame's leaving is one run; the
            // reply after it follows a reply.
            Arrival{"StatusReplyStraddlingTheNextFrame",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 29)), Leaves(2, 32), Comes(Part(LateReply, 29, 3), 300ms),
                     Comes(Reply)},
                    {{LateReply, 1}, {Reply, 2}}, true},
            Arrival{"TailOfALateReplyGluedToTheHeadOfTheNext",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 22)), Leaves(2, 32),
                     Comes(Joined(Part(LateReply, 22, 10), Part(Reply, 0, 22)))},
                    {}},
            // Glued, but whole in count: what the instrument cannot send.
            Arrival{"TailAndHeadWholeInCountThenMoreInBursts",
                    {Leaves(1, 32), Leaves(2, 32), Comes(Joined(Part(LateReply, 22, 10), Part(Reply, 0, 22)), 50ms),
                     Comes(Part(Reply, 22, 10))},
                    {}},
            // A status frame cut after its 4th byte leaves exactly a grade
            // reply's 28.
            Arrival{"StatusTailOfExactlyTwentyEight",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 4), 250ms), Leaves(2, 28), Comes(Part(LateReply, 4, 28))},
                    {}},
            // Each reply paused longer than a frame's time: every run after
            // the first is one reply's tail glued to the next one's head.
            Arrival{"PauseLongerThanAFramesTimeInsideEachReply",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 20), 300ms), Leaves(2, 32),
                     Comes(Joined(Part(LateReply, 20, 12), Part(Reply, 0, 20)), 300ms), Leaves(3, 32),
                     Comes(Joined(Part(Reply, 20, 12), Part(ThirdReply, 0, 20)), 300ms), Leaves(4, 32),
                     Comes(Joined(Part(ThirdReply, 20, 12), Part(FourthReply, 0, 20)), 300ms), Leaves(5, 32),
                     Comes(Part(FourthReply, 20, 12))},
                    {}},
            Arrival{"HalfAReplyThenSilenceThenTheNextFramesReply",
                    {Leaves(1, 32), Comes(Part(LateReply, 0, 16), 300ms), Leaves(2, 32), Comes(Reply, 300ms),
                     Leaves(3, 32), Comes(LateReply, 300ms), Leaves(4, 32), Comes(ThirdReply)},
                    {{ThirdReply, 4}}},
            Arrival{"OneByteLong", {Leaves(1, 32), Comes(Joined(Reply, {0x7F}))}, {}},
            Arrival{"OneByteShort", {Leaves(1, 32), Comes(Part(Reply, 0, 31))}, {}},
            Arrival{"AStatusReplyInTheTimeOfARowRequest", {Leaves(1, 28), Comes(Reply)}, {}},
            Arrival{"AGradeReplyInTheTimeOfAPoll", {Leaves(1, 32), Comes(GradeReply)}, {}},
            Arrival{"NoFrameAsksForAnAnswer", {Leaves(1, 0), Comes(Reply)}, {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Arrival, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_HeldUp" : "_AtOnce");
    });

} // namespace
