#include "link/WriteThread.h"

#include "link/EventHandle.h"
#include "platform/WinSerial.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Two sends in quick succession run on two threads at once; this keeps their
// writes in the order of the sends.
class WriteOrder {
public:
    static WriteOrder& Instance()
    {
        // Never destroyed: a worker may still take its turn while the process exits.
        static WriteOrder* const order = new WriteOrder;
        return *order;
    }

    std::uint64_t NextTurn()
    {
        const std::lock_guard lock(mutex_);
        return issued_++;
    }

    void WaitForTurn(std::uint64_t turn)
    {
        std::unique_lock lock(mutex_);
        turnPassed_.wait(lock, [&] { return started_ == turn; });
    }

    // With the turn: until the frame written before has had its time.
    void WaitForSpacing()
    {
        std::unique_lock lock(mutex_);
        const Clock::time_point due = lastStart_ + WriteThread::FrameSpacing;
        lock.unlock();
        std::this_thread::sleep_until(due);
    }

    void PassTurn(bool wrote)
    {
        {
            const std::lock_guard lock(mutex_);
            ++started_;
            if (wrote)
                lastStart_ = Clock::now();
        }
        turnPassed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable turnPassed_;
    std::uint64_t issued_ = 0;
    std::uint64_t started_ = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastStart_{};
};

// Passes the turn on however the write's start ends.
class Turn {
public:
    explicit Turn(std::uint64_t turn) { WriteOrder::Instance().WaitForTurn(turn); }
    ~Turn() { Pass(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    // A write that started holds the next one back for FrameSpacing.
    void Pass(bool wrote = false)
    {
        if (!passed_)
            WriteOrder::Instance().PassTurn(wrote);
        passed_ = true;
    }

private:
    bool passed_ = false;
};

} // namespace

WriteThread::WriteThread(HANDLE port, std::span<const std::uint8_t> bytes, FrameAnswer answer,
                         SendResultRoute route, std::shared_ptr<FrameHistory> history)
    : port_(port), length_(static_cast<DWORD>(std::min<std::size_t>(bytes.size(), TxBufferSize))),
      answer_(std::move(answer)), route_(std::move(route)), history_(std::move(history)),
      turn_(WriteOrder::Instance().NextTurn())
{
    std::copy_n(bytes.begin(), length_, bytes_.begin());
}

WriteThread::~WriteThread()
{
    if (!ran_)
        const Turn given(turn_);
}

void WriteThread::Execute()
{
    ran_ = true;
    Turn turn(turn_);
    WriteOrder::Instance().WaitForSpacing();
    const EventHandle event;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    if (answer_.Replies) {
        // From here on what arrives may answer this frame; input still unread
        // is dropped.
        std::optional<ReceivedReply> completed = answer_.Replies->FrameLeaves(
            answer_.Sequence, answer_.Expected,
            [this] {
                DWORD errors = 0;
                COMSTAT status{};
                return ClearCommError(port_, &errors, &status) ? status.cbInQue : DWORD{0};
            },
            [this] { PurgeComm(port_, PURGE_RXCLEAR); });
        if (completed && answer_.Completed)
            Queue([handOver = answer_.Completed, reply = std::move(*completed)] { handOver(reply); });
    }
    DWORD written = 0;
    const bool started = WriteFile(port_, bytes_.data(), length_, &written, &overlapped)
                         || GetLastError() == ERROR_IO_PENDING;
    turn.Pass(true);
    if (history_ && started)
        history_->FrameSent(answer_.Sequence, std::span(bytes_.data(), length_), answer_.Expected);
    // Done once the bytes have left the port, not when the system took them:
    // a program that ends on the news must not cut the frame's tail.
    const bool ok = started && WaitForSingleObject(overlapped.hEvent, INFINITE) == WAIT_OBJECT_0
                    && GetOverlappedResult(port_, &overlapped, &written, 1) && FlushFileBuffers(port_);
    if (history_ && !ok)
        history_->SendFailed(answer_.Sequence);
    // Nothing of the worker is needed to show the result: it ends at once.
    if (!route_.HandOver)
        return;
    if (route_.LastHandedOk) {
        const bool lastOk = route_.LastHandedOk->exchange(ok);
        if (ok && lastOk && !route_.Wanted)
            return;
    }
    Queue([handOver = route_.HandOver, ok, sequence = answer_.Sequence] { handOver(sequence, ok); });
}
