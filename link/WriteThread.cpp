#include "link/WriteThread.h"

#include "link/EventHandle.h"
#include "link/HandOverRoutines.h"
#include "platform/WinSerial.h"
#include "state/SharedState.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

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

    void PassTurn()
    {
        {
            const std::lock_guard lock(mutex_);
            ++started_;
        }
        turnPassed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable turnPassed_;
    std::uint64_t issued_ = 0;
    std::uint64_t started_ = 0;
};

// Passes the turn on however the write's start ends.
class Turn {
public:
    explicit Turn(std::uint64_t turn) { WriteOrder::Instance().WaitForTurn(turn); }
    ~Turn() { Pass(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    void Pass()
    {
        if (!passed_)
            WriteOrder::Instance().PassTurn();
        passed_ = true;
    }

private:
    bool passed_ = false;
};

} // namespace

WriteThread::WriteThread(HANDLE port, std::span<const std::uint8_t> bytes)
    : port_(port), length_(static_cast<DWORD>(std::min<std::size_t>(bytes.size(), TxBufferSize))),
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
    const EventHandle event;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    DWORD written = 0;
    const bool started = WriteFile(port_, bytes_.data(), length_, &written, &overlapped)
                         || GetLastError() == ERROR_IO_PENDING;
    turn.Pass();
    const bool ok = started && WaitForSingleObject(overlapped.hEvent, INFINITE) == WAIT_OBJECT_0
                    && GetOverlappedResult(port_, &overlapped, &written, 1);
    // Nothing of the worker is needed to show the result: it ends at once.
    Queue([ok] {
        SharedState.TxOk = ok ? 1 : 0;
        if (LinkHandOvers.ShowSendResult) // else the window has gone meanwhile
            LinkHandOvers.ShowSendResult();
    });
}
