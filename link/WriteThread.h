#pragma once
// The send worker: one per frame. Writes its own copy of the bytes, waits for
// the write to end and hands the outcome to the user-interface thread without
// waiting for it to be shown.
// Frames leave in the order their workers were created, each whole: a worker
// starts its write only once the worker created before it has started its own.
#include "state/FrameConstants.h"
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <span>

class WriteThread : public TThread {
public:
    // User-interface thread only.
    WriteThread(HANDLE port, std::span<const std::uint8_t> bytes);
    // A worker whose body never ran still gives up its turn.
    ~WriteThread() override;

protected:
    void Execute() override;

private:
    HANDLE port_;
    std::array<std::uint8_t, TxBufferSize> bytes_{};
    DWORD length_;
    std::uint64_t turn_; // place in the order of writes
    bool ran_ = false;
};
