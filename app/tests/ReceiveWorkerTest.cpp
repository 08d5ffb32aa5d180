// The receive worker alone on a pseudo-terminal: what it hands over, and what
// it must not.
#include "app/tests/InstrumentPeer.h"

#include "link/HandOverRoutines.h"
#include "link/PortControl.h"
#include "link/ReadThread.h"
#include "platform/WinSerial.h"
#include "state/SharedState.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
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

class ReceiveWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        SharedState.ExpectedReplyLength = 32;
        SharedState.RxBuffer.fill(0);
        LinkHandOvers.HandleReply = [this] {
            replies.emplace_back(SharedState.RxBuffer.begin(), SharedState.RxBuffer.begin() + 32);
            SharedState.RxBuffer.fill(0);
        };
        port = OpenConfigured(peer.Path());
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
    }

    // Bytes that came before the worker set its event mask are history to
    // it, as on a port just opened: the test's bytes come after.
    template <class Worker>
    void StartWorker()
    {
        worker = TThread::Start<Worker>(port);
        QTest::qWait(500);
    }

    void TearDown() override
    {
        CloseHandle(port);
        ASSERT_TRUE(QTest::qWaitFor([this] { return worker.expired(); }, 10000));
        TThread::EndAll(); // a reply still queued goes with this test
        LinkHandOvers = {};
    }

    InstrumentPeer peer;
    HANDLE port = nullptr;
    std::weak_ptr<TThread> worker;
    std::vector<Bytes> replies;
};

// Closes the port between the count and the read, as a close on the
// user-interface thread may.
class ClosingReadThread : public ReadThread {
public:
    explicit ClosingReadThread(HANDLE port) : ReadThread(port), port_(port) {}

protected:
    void QueueCounted() override { CloseHandle(port_); }

private:
    HANDLE port_;
};

TEST_F(ReceiveWorker, ReadFailingBecauseThePortClosedHandsNothingOver)
{
    StartWorker<ClosingReadThread>();
    peer.Write(Frame(1));
    ASSERT_TRUE(QTest::qWaitFor([this] { return worker.expired(); }, 10000)) << "the worker ends";
    QTest::qWait(50);
    EXPECT_TRUE(replies.empty()) << "a cleared buffer was handed over as a reply";
}

// How the bytes reach the line: a burst, then a pause before the next one.
struct Burst {
    Bytes bytes;
    std::chrono::milliseconds pauseAfter;
};

struct Arrival {
    const char* name;
    std::vector<Burst> bursts; // the last 32 bytes are the reply
};

std::ostream& operator<<(std::ostream& out, const Arrival& row)
{
    return out << row.name;
}

class ReplyArrival : public ReceiveWorker, public ::testing::WithParamInterface<Arrival> {};

TEST_P(ReplyArrival, HandsOverTheWholeReplyOnce)
{
    StartWorker<ReadThread>();
    Bytes sent;
    for (const Burst& burst : GetParam().bursts) {
        peer.Write(burst.bytes);
        sent.insert(sent.end(), burst.bytes.begin(), burst.bytes.end());
        QTest::qWait(static_cast<int>(burst.pauseAfter.count()));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !replies.empty(); }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies.front(), Bytes(sent.end() - 32, sent.end()));
}

Bytes Part(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

const Bytes Reply = Frame(0x40);
const Bytes LateReply = Frame(0x10);

INSTANTIATE_TEST_SUITE_P(
    Bursts, ReplyArrival,
    ::testing::Values(
        Arrival{"AtOnce", {{Reply, 0ms}}},
        Arrival{"TwoBursts50msApart", {{Part(Reply, 0, 20), 50ms}, {Part(Reply, 20, 12), 0ms}}},
        Arrival{"HeldByAnAdapter",
                {{Part(Reply, 0, 8), 16ms}, {Part(Reply, 8, 8), 16ms}, {Part(Reply, 16, 8), 16ms},
                 {Part(Reply, 24, 8), 0ms}}},
        // The head of a late reply was purged with the next poll; its tail
        // must not be read on with the next reply.
        Arrival{"AfterTheTailOfALateReply", {{Part(LateReply, 29, 3), 450ms}, {Reply, 0ms}}},
        Arrival{"AfterAHalfReply", {{Part(LateReply, 0, 16), 450ms}, {Reply, 0ms}}}),
    [](const ::testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });

} // namespace
