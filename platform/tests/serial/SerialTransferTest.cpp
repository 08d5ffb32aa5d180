// Bytes in both directions, the serial-event wait for arriving characters,
// the port's input queue, reads and writes.
#include "platform/WinSerial.h"
#include "platform/tests/serial/PortTesting.h"
#include "platform/tests/serial/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace serial::testing {
namespace {

using namespace std::chrono_literals;

class ConfiguredPort : public ConfiguredPortTest {
protected:
    // Fails with ERROR_IO_PENDING while it runs.
    BOOL StartWait()
    {
        events_ = 0;
        return WaitCommEvent(port_.Get(), &events_, &record_);
    }

    DWORD Queued(DWORD* errors = nullptr)
    {
        DWORD found = 0;
        COMSTAT status{};
        EXPECT_TRUE(ClearCommError(port_.Get(), &found, &status)) << GetLastError();
        if (errors != nullptr)
            *errors = found;
        return status.cbInQue;
    }

    // The far end's bytes reach the port's queue as the counting call moves
    // them there.
    void WaitUntilQueued(DWORD count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Queued() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }

    // A wait that must end, at once or soon.
    void WaitEnds()
    {
        if (!StartWait()) {
            ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
        }
        ASSERT_EQ(WaitForSingleObject(event_.Get(), 10000), WAIT_OBJECT_0);
        DWORD transferred = 0;
        ASSERT_TRUE(GetOverlappedResult(port_.Get(), &record_, &transferred, Wait)) << GetLastError();
        ASSERT_EQ(events_, EV_RXCHAR);
    }

    // Reads bytes that are already queued: the read must end at once.
    Bytes ReadQueued(DWORD count)
    {
        Bytes bytes(count);
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(port_.Get(), bytes.data(), count, &read, &record_)) << GetLastError();
        EXPECT_EQ(read, count);
        bytes.resize(read);
        return bytes;
    }

};

Bytes Joined(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The frames carry 0x03 (interrupt), 0x0A and 0x0D (line ends), 0x11 and
// 0x13 (XON/XOFF); a tty left in terminal mode would eat, echo or translate
// them.
TEST(Bytes, EveryValueCrossesBothWaysOnATerminalLeftInTerminalMode)
{
    PseudoTerminal line;
    ScopedHandle port(OpenPort(line.Path()));
    ASSERT_TRUE(port.Valid());
    const ScopedHandle event(NewEvent());
    OVERLAPPED record{};
    record.hEvent = event.Get();
    const Bytes all = Sequence(256);

    line.Send(all);
    Bytes received(all.size());
    DWORD count = 0;
    if (!ReadFile(port.Get(), received.data(), static_cast<DWORD>(received.size()), &count, &record)) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    ASSERT_TRUE(GetOverlappedResult(port.Get(), &record, &count, Wait)) << GetLastError();
    EXPECT_EQ(count, all.size());
    EXPECT_EQ(received, all);

    if (!WriteFile(port.Get(), all.data(), static_cast<DWORD>(all.size()), &count, &record)) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    ASSERT_TRUE(GetOverlappedResult(port.Get(), &record, &count, Wait)) << GetLastError();
    EXPECT_EQ(line.Receive(all.size()), all);
    EXPECT_TRUE(line.ReceiveFor(100ms).empty()) << "nothing echoed or added";
}

TEST_F(ConfiguredPort, ArrivalEndsTheWait)
{
    ASSERT_FALSE(StartWait());
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 50), WAIT_TIMEOUT);

    std::thread sender([&] {
        std::this_thread::sleep_for(100ms);
        line_.Send(Bytes{0x03});
    });
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 10000), WAIT_OBJECT_0);
    sender.join();
    DWORD transferred = 0;
    EXPECT_TRUE(GetOverlappedResult(port_.Get(), &record_, &transferred, Wait)) << GetLastError();
    EXPECT_EQ(events_, EV_RXCHAR);
    EXPECT_EQ(Queued(), 1u);
}

// A reply in two bursts: the first must not make the next wait end while
// only its bytes are queued (the receive worker would spin), the second
// must.
TEST_F(ConfiguredPort, BytesAlreadyReportedDoNotEndTheNextWait)
{
    const Bytes first = Sequence(20, 0x01), second = Sequence(12, 0x80);
    line_.SendAndSettle(first);
    WaitEnds();
    ASSERT_EQ(Queued(), 20u);

    ASSERT_FALSE(StartWait());
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    const auto cpuBefore = ThreadCpuTime();
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 300), WAIT_TIMEOUT);
    EXPECT_LT(ThreadCpuTime() - cpuBefore, 150ms) << "the wait slept";
    EXPECT_EQ(Queued(), 20u);

    line_.Send(second);
    ASSERT_EQ(WaitForSingleObject(event_.Get(), 10000), WAIT_OBJECT_0);
    DWORD transferred = 0;
    EXPECT_TRUE(GetOverlappedResult(port_.Get(), &record_, &transferred, Wait));
    EXPECT_EQ(events_, EV_RXCHAR);
    WaitUntilQueued(32);
    ASSERT_EQ(Queued(), 32u);

    ASSERT_TRUE(ResetEvent(event_.Get()));
    EXPECT_EQ(ReadQueued(32), Joined(first, second));
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 0), WAIT_OBJECT_0) << "a read that ends at once signals";
    EXPECT_EQ(record_.Internal, ERROR_SUCCESS);
    EXPECT_EQ(record_.InternalHigh, 32u);
    EXPECT_EQ(Queued(), 0u);
}

// The rest of a reply may come after the worker has counted the queue and
// before it waits again; that wait must end, or the reply is never read.
TEST_F(ConfiguredPort, BytesThatCameBetweenTwoWaitsEndTheNextAtOnce)
{
    line_.SendAndSettle(Sequence(20));
    WaitEnds();
    ASSERT_EQ(Queued(), 20u);

    line_.SendAndSettle(Sequence(12));
    ASSERT_EQ(Queued(), 32u);
    EXPECT_TRUE(StartWait()) << GetLastError();
    EXPECT_EQ(events_, EV_RXCHAR);
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 0), WAIT_OBJECT_0);

    EXPECT_FALSE(StartWait()) << "and once only";
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
}

// The receive worker's loop, run as it runs: wait, count, read once a whole
// reply is queued.
TEST_F(ConfiguredPort, AReplyInTwoBurstsIsReadOnceWhole)
{
    constexpr DWORD replyLength = 32;
    const Bytes reply = Sequence(replyLength, 0x0A);
    auto worker = std::async(std::launch::async, [&] {
        int passes = 0;
        for (;;) {
            ++passes;
            DWORD events = 0;
            WaitCommEvent(port_.Get(), &events, &record_);
            if (WaitForSingleObject(record_.hEvent, INFINITE) != WAIT_OBJECT_0)
                continue;
            DWORD transferred = 0;
            if (!GetOverlappedResult(port_.Get(), &record_, &transferred, Wait) || (events & EV_RXCHAR) == 0)
                continue;
            DWORD errors = 0;
            COMSTAT status{};
            ClearCommError(port_.Get(), &errors, &status);
            if (status.cbInQue < replyLength)
                continue;
            Bytes read(status.cbInQue);
            ReadFile(port_.Get(), read.data(), status.cbInQue, &transferred, &record_);
            GetOverlappedResult(port_.Get(), &record_, &transferred, Wait);
            read.resize(transferred);
            return std::make_pair(read, passes);
        }
    });

    line_.Send(std::span(reply).first(20));
    std::this_thread::sleep_for(100ms);
    line_.Send(std::span(reply).subspan(20));
    const auto [read, passes] = ResultWithin(worker, 10s, "the receive loop");
    EXPECT_EQ(read, reply);
    EXPECT_LE(passes, static_cast<int>(replyLength)) << "at most one pass per byte, never a spin";
}

TEST_F(ConfiguredPort, ARunningReadEndsWhenAllItsBytesHaveCome)
{
    line_.SendAndSettle(Sequence(4));
    Bytes buffer(10);
    DWORD count = 0;
    ASSERT_FALSE(ReadFile(port_.Get(), buffer.data(), 10, &count, &record_));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(GetOverlappedResult(port_.Get(), &record_, &count, DontWait));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);

    line_.Send(Sequence(6, 4));
    ASSERT_TRUE(GetOverlappedResult(port_.Get(), &record_, &count, Wait)) << GetLastError();
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(buffer, Sequence(10));
}

TEST_F(ConfiguredPort, QueueOverrunDropsTheExcessAndIsReportedOnce)
{
    ASSERT_TRUE(SetupComm(port_.Get(), 16, 16));
    line_.SendAndSettle(Sequence(40));
    DWORD errors = 0;
    EXPECT_EQ(Queued(&errors), 16u);
    EXPECT_EQ(errors, CE_RXOVER);
    EXPECT_EQ(Queued(&errors), 16u);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(ReadQueued(16), Sequence(16)) << "the oldest bytes are kept";
}

// The port's queue and the system's both hold received bytes; a purge
// empties both, so the next read starts with what comes next.
TEST_F(ConfiguredPort, PurgeDropsEveryByteNotYetRead)
{
    line_.SendAndSettle(Sequence(20));
    ASSERT_EQ(Queued(), 20u);
    line_.SendAndSettle(Sequence(5, 20));
    ASSERT_EQ(line_.WaitingAtSlave(), 5u);

    ASSERT_TRUE(PurgeComm(port_.Get(), PURGE_TXCLEAR));
    ASSERT_TRUE(PurgeComm(port_.Get(), PURGE_RXCLEAR));
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(line_.WaitingAtSlave(), 0u);

    line_.SendAndSettle(Sequence(3, 0xF0));
    ASSERT_EQ(Queued(), 3u);
    EXPECT_EQ(ReadQueued(3), Sequence(3, 0xF0));
}

// More than the line takes at once: the rest goes out in the wait, from the
// port's own copy, while the caller reuses its buffer.
TEST_F(ConfiguredPort, AWriteKeepsItsOwnCopyAndFinishesInTheWait)
{
    constexpr std::size_t size = 256 * 1024;
    Bytes buffer(size);
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const Bytes original = buffer;

    DWORD written = 0;
    ASSERT_FALSE(WriteFile(port_.Get(), buffer.data(), size, &written, &record_));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    std::fill(buffer.begin(), buffer.end(), 0);

    auto received = std::async(std::launch::async, [&] { return line_.Receive(size, 30s); });
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 30000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(port_.Get(), &record_, &written, Wait)) << GetLastError();
    EXPECT_EQ(written, size);
    EXPECT_TRUE(received.get() == original);
}

// The record's event belongs to the newest operation: one that ends at once
// takes it over, and the earlier wait can no longer write into the record.
TEST_F(ConfiguredPort, AnOperationThatEndsAtOnceReplacesTheOneRunningOnTheRecord)
{
    ASSERT_FALSE(StartWait());
    events_ = 0xDEAD;
    line_.SendAndSettle(Sequence(5));
    ReadQueued(5);
    EXPECT_EQ(WaitForSingleObject(event_.Get(), 100), WAIT_OBJECT_0);
    DWORD transferred = 0;
    EXPECT_TRUE(GetOverlappedResult(port_.Get(), &record_, &transferred, Wait));
    EXPECT_EQ(transferred, 5u);
    EXPECT_EQ(events_, 0xDEADu);
}

TEST(Events, WaitSleepsUntilSignalledOrTimedOut)
{
    const ScopedHandle event(CreateEventA(nullptr, 1, 0, nullptr));
    const auto cpuBefore = ThreadCpuTime();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event.Get(), 200), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);
    EXPECT_LT(ThreadCpuTime() - cpuBefore, 100ms);

    std::thread setter([&] {
        std::this_thread::sleep_for(50ms);
        SetEvent(event.Get());
    });
    EXPECT_EQ(WaitForSingleObject(event.Get(), INFINITE), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0) << "manual reset stays signalled";
    ASSERT_TRUE(ResetEvent(event.Get()));
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
}

TEST(Events, AnAutoResetEventReleasesOneWait)
{
    const ScopedHandle event(CreateEventA(nullptr, 0, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
}

} // namespace
} // namespace serial::testing
