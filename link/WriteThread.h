#pragma once
// The send worker: one per frame. Writes its own copy of the bytes, waits for
// them to have left the port and hands the outcome to the user-interface thread without
// waiting for it to be shown.
// Frames leave in the order their workers were created, each whole: a worker
// starts its write only once the worker created before it has started its own,
// and no sooner than FrameSpacing after it, however late the earlier one was.
#include "link/FrameHistory.h"
#include "link/ReplyWindow.h"
#include "protocol/FrameConstants.h"
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// A frame of the exchange: what its answer is judged by, and where a reply
// goes that its leaving completes (a grade reply to the frame before).
struct FrameAnswer {
    std::shared_ptr<ReplyWindow> Replies;
    std::uint64_t Sequence = 0;
    std::uint32_t Expected = 0; // bytes of the answer; 0 for none
    ReplyHandOver Completed;
};

// Runs on the user-interface thread once the write has ended: the frame's
// number (0 for a frame without answer) and whether it was written whole.
using SendResultHandOver = std::function<void(std::uint64_t sequence, bool ok)>;

// Where a send worker's result goes. Each hand-over wakes the user-interface
// thread: a success after a success changes nothing shown, and is handed
// over only when the sender acts on it.
struct SendResultRoute {
    SendResultHandOver HandOver;
    // Shared by the send workers of one link: whether the result handed over
    // last was a success.
    std::shared_ptr<std::atomic<bool>> LastHandedOk;
    bool Wanted = true;
};

class WriteThread : public TThread {
public:
    // The exchange's 250 ms: the instrument has a frame's whole time to answer.
    static constexpr std::chrono::milliseconds FrameSpacing{250};

    // User-interface thread only. A frame without `answer` (the raw send)
    // starts no reply window: what comes back counts for the frame before.
    // `history` learns of the frame as it is written, and of a failed write.
    WriteThread(HANDLE port, std::span<const std::uint8_t> bytes, FrameAnswer answer = {},
                SendResultRoute route = {}, std::shared_ptr<FrameHistory> history = {});
    // A worker whose body never ran still gives up its turn.
    ~WriteThread() override;

protected:
    void Execute() override;

private:
    HANDLE port_;
    std::array<std::uint8_t, TxBufferSize> bytes_{};
    DWORD length_;
    FrameAnswer answer_;
    SendResultRoute route_;
    std::shared_ptr<FrameHistory> history_;
    std::uint64_t turn_; // place in the order of writes
    bool ran_ = false;
};
