// How operations end when the port is closed under them or its device goes.
#include "platform/WinSerial.h"
#include "platform/tests/serial/PortTesting.h"
#include "platform/tests/serial/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

namespace serial::testing {
namespace {

using namespace std::chrono_literals;

// Carries the outcome from the waiting thread to the test. The error has to be fetched on the
// thread that made the call, because the last error is kept per thread.
struct Result {
    BOOL ok;
    DWORD error;
};

// Waits the way the workers do: on the event without limit, then for the
// outcome; or for the outcome alone.
Result AwaitOutcome(HANDLE port, OVERLAPPED& record, bool throughEvent)
{
    // Neither this wait nor the one below has a limit; tests that may block here run it on another
    // thread and bound it with ResultWithin.
    if (throughEvent && WaitForSingleObject(record.hEvent, INFINITE) != WAIT_OBJECT_0)
        return {0, GetLastError()};
    DWORD transferred = 0;
    const BOOL ok = GetOverlappedResult(port, &record, &transferred, Wait);
    // The last error has a meaning only after a failure, so success is recorded as ERROR_SUCCESS.
    return {ok, ok ? ERROR_SUCCESS : GetLastError()};
}

class EndingPort : public ConfiguredPortTest {
protected:
    // Starts an operation that cannot end by itself yet.
    void StartPending(const std::function<BOOL(HANDLE, OVERLAPPED&)>& start)
    {
        // FALSE with ERROR_IO_PENDING is how an overlapped call says that it has started. An
        // operation that completes at once would leave nothing to interrupt, so it counts as a
        // failure here.
        ASSERT_FALSE(start(port_.Get(), record_));
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }

    // Large enough that the line cannot take it whole while nobody reads the far end, which keeps
    // the write pending. It belongs to the fixture because the operation goes on using it after
    // the starting call has returned.
    Bytes buffer_ = Bytes(256 * 1024);
};

// The start functions are plain pointers and cannot capture, so the record, the event mask and the
// buffer come in by reference from the fixture, which outlives the operation.
struct PendingCase {
    const char* name;
    BOOL (*start)(HANDLE port, OVERLAPPED& record, DWORD& events, Bytes& buffer);
    bool throughEvent;
};

std::ostream& operator<<(std::ostream& out, const PendingCase& row)
{
    return out << row.name;
}

std::string RowName(const ::testing::TestParamInfo<PendingCase>& info)
{
    return info.param.name;
}

// Shared by the suite that closes the port and the one that hangs up the line, so a row added here
// is run against both endings.
const auto Pending = ::testing::Values(
    PendingCase{"EventWaitSeenThroughTheEvent",
                [](HANDLE port, OVERLAPPED& record, DWORD& events, Bytes&) {
                    return WaitCommEvent(port, &events, &record);
                },
                true},
    PendingCase{"ReadSeenThroughTheResult",
                [](HANDLE port, OVERLAPPED& record, DWORD&, Bytes& buffer) {
                    // Of no use for a read that is still pending: its count comes later from
                    // GetOverlappedResult.
                    DWORD read = 0;
                    return ReadFile(port, buffer.data(), 10, &read, &record);
                },
                false},
    PendingCase{"WriteOfMoreThanTheLineTakes",
                [](HANDLE port, OVERLAPPED& record, DWORD&, Bytes& buffer) {
                    DWORD written = 0;
                    return WriteFile(port, buffer.data(), static_cast<DWORD>(buffer.size()), &written, &record);
                },
                true});

class ClosingThePort : public EndingPort, public ::testing::WithParamInterface<PendingCase> {};

// The receive worker sleeps in its wait until the port is closed under it.
TEST_P(ClosingThePort, EndsAWaitingOperationAtOnce)
{
    StartPending([&](HANDLE port, OVERLAPPED& record) { return GetParam().start(port, record, events_, buffer_); });
    // The handle is copied into the lambda, because closing sets the fixture's member to null
    // while this thread is still using it.
    auto waiter = std::async(std::launch::async,
                             [&, port = port_.Get()] { return AwaitOutcome(port, record_, GetParam().throughEvent); });
    // Still blocked after 100 ms: the operation did not end by itself, so what ends it later is
    // the close.
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);

    ASSERT_TRUE(port_.Close());
    const Result result = ResultWithin(waiter, 5s, "the wait on the closed port");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ERROR_OPERATION_ABORTED);
}

INSTANTIATE_TEST_SUITE_P(Operations, ClosingThePort, Pending, RowName);

// An operation keeps the closed port's descriptor open until it has ended;
// the device must be free all the same, for a click that opens it again.
TEST_F(EndingPort, ClosingFreesTheDeviceBeforeTheOperationsOnItHaveEnded)
{
    StartPending([&](HANDLE port, OVERLAPPED& record) { return WaitCommEvent(port, &events_, &record); });
    // Kept aside because Close clears the member, and the outcome below is asked for by the old
    // handle.
    const HANDLE closed = port_.Get();
    ASSERT_TRUE(port_.Close());

    // Must come before the outcome is collected: the port is opened without sharing, and the point
    // is that this works while the old operation has not been waited for.
    const ScopedHandle reopened(OpenPort(line_.Path()));
    EXPECT_TRUE(reopened.Valid()) << GetLastError();
    // The closed handle still leads to the outcome of an operation that was started on it.
    const Result result = AwaitOutcome(closed, record_, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ERROR_OPERATION_ABORTED);
}

// Runs the same operations as the closing suite, but the handle stays open and the far end
// vanishes, so the expected error is ERROR_DEVICE_REMOVED instead of ERROR_OPERATION_ABORTED.
class FarEndGoing : public EndingPort, public ::testing::WithParamInterface<PendingCase> {};

// An unplugged adapter: the waiting operation fails, and so does everything
// after it, at once and for good, so that a caller cannot spin on it.
TEST_P(FarEndGoing, FailsTheWaitingOperationAndEveryLaterCallAtOnce)
{
    StartPending([&](HANDLE port, OVERLAPPED& record) { return GetParam().start(port, record, events_, buffer_); });
    auto waiter = std::async(std::launch::async,
                             [&, port = port_.Get()] { return AwaitOutcome(port, record_, GetParam().throughEvent); });
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);

    line_.HangUp();
    const Result result = ResultWithin(waiter, 5s, "the wait on the hung-up line");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ERROR_DEVICE_REMOVED);
}

INSTANTIATE_TEST_SUITE_P(Operations, FarEndGoing, Pending, RowName);

// One call to try on a dead line. The overlapped mark says that the call uses the record, so its
// event and its result have to be checked as well.
struct LaterCall {
    const char* name;
    std::function<BOOL(HANDLE port, OVERLAPPED& record)> call;
    bool overlapped;
};

const std::vector<LaterCall>& LaterCalls()
{
    // Static, so the lambdas can name them without a capture and the addresses stay valid as long
    // as the list does.
    static DWORD events = 0;
    static Bytes buffer(16);
    static const std::vector<LaterCall> calls{
        {"WaitCommEvent", [](HANDLE p, OVERLAPPED& r) { return WaitCommEvent(p, &events, &r); }, true},
        {"ReadFile", [](HANDLE p, OVERLAPPED& r) { DWORD n = 0; return ReadFile(p, buffer.data(), 16, &n, &r); }, true},
        {"WriteFile", [](HANDLE p, OVERLAPPED& r) { DWORD n = 0; return WriteFile(p, buffer.data(), 16, &n, &r); }, true},
        {"ClearCommError",
         [](HANDLE p, OVERLAPPED&) {
             DWORD errors = 0;
             COMSTAT status{};
             return ClearCommError(p, &errors, &status);
         },
         false},
        {"GetCommState", [](HANDLE p, OVERLAPPED&) { DCB b{}; return GetCommState(p, &b); }, false},
        {"SetCommState",
         [](HANDLE p, OVERLAPPED&) {
             // A valid rate and size, so the call cannot fail for a bad parameter and hide the
             // error the test looks for.
             DCB b{};
             b.BaudRate = 9600;
             b.ByteSize = 8;
             return SetCommState(p, &b);
         },
         false},
        {"SetCommTimeouts", [](HANDLE p, OVERLAPPED&) { COMMTIMEOUTS t{}; return SetCommTimeouts(p, &t); }, false},
        {"PurgeComm", [](HANDLE p, OVERLAPPED&) { return PurgeComm(p, PURGE_TXCLEAR | PURGE_RXCLEAR); }, false},
        {"SetCommMask", [](HANDLE p, OVERLAPPED&) { return SetCommMask(p, EV_RXCHAR); }, false},
        {"EscapeCommFunction", [](HANDLE p, OVERLAPPED&) { return EscapeCommFunction(p, CLRDTR); }, false},
    };
    return calls;
}

// Who meets the loss first: a wait already running, or the first call made afterwards.
enum class Moment { WhileAWaitRuns, WhileNothingRuns };

class AfterTheFarEndHasGone : public EndingPort, public ::testing::WithParamInterface<Moment> {};

TEST_P(AfterTheFarEndHasGone, EveryCallFailsAtOnceAndOverlappedOnesStillSignal)
{
    if (GetParam() == Moment::WhileAWaitRuns) {
        StartPending([&](HANDLE port, OVERLAPPED& record) { return WaitCommEvent(port, &events_, &record); });
        auto waiter = std::async(std::launch::async, [&, port = port_.Get()] { return AwaitOutcome(port, record_, true); });
        EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
        line_.HangUp();
        EXPECT_EQ(ResultWithin(waiter, 5s, "the wait on the hung-up line").error, ERROR_DEVICE_REMOVED);
    } else {
        // Nothing is pending, so the first call in the list has to find out about the hang-up
        // itself.
        line_.HangUp();
    }

    // Runs on its own thread so that a call that blocks meets the limit below; the 30 calls of the
    // three passes share those ten seconds.
    auto calls = std::async(std::launch::async, [&, port = port_.Get()] {
        // Repeated to show that the failure lasts and that no call in the list brings the port
        // back to life.
        for (int pass = 0; pass < 3; ++pass) {
            for (const LaterCall& later : LaterCalls()) {
                SCOPED_TRACE(later.name);
                if (later.overlapped) {
                    // The event is manual-reset and created signalled. Without the reset the wait
                    // below would succeed even if the failing call had not signalled anything.
                    EXPECT_TRUE(ResetEvent(record_.hEvent));
                }
                // Cleared first, so the error checked below was set by this call and is not left
                // over from the one before.
                SetLastError(ERROR_SUCCESS);
                EXPECT_FALSE(later.call(port, record_));
                EXPECT_EQ(GetLastError(), ERROR_DEVICE_REMOVED);
                if (later.overlapped) {
                    EXPECT_EQ(WaitForSingleObject(record_.hEvent, INFINITE), WAIT_OBJECT_0);
                    const Result result = AwaitOutcome(port, record_, false);
                    EXPECT_FALSE(result.ok);
                    EXPECT_EQ(result.error, ERROR_DEVICE_REMOVED);
                }
            }
        }
        return true;
    });
    ResultWithin(calls, 10s, "a call on the hung-up line");
    // The handle itself is still valid after the device has gone, and closing it must succeed.
    EXPECT_TRUE(port_.Close());
}

INSTANTIATE_TEST_SUITE_P(Moments, AfterTheFarEndHasGone,
                         ::testing::Values(Moment::WhileAWaitRuns, Moment::WhileNothingRuns),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             return info.param == Moment::WhileAWaitRuns ? "WhileAWaitRuns" : "WhileNothingRuns";
                         });

} // namespace
} // namespace serial::testing
