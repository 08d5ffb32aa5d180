#pragma once
// The send worker: one per frame. Writes its own copy of the bytes, waits for
// the write to end and hands the outcome to the user-interface thread.
#include "state/FrameConstants.h"
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <span>

class WriteThread : public TThread {
public:
    WriteThread(HANDLE port, std::span<const std::uint8_t> bytes);

protected:
    void Execute() override;

private:
    HANDLE port_;
    std::array<std::uint8_t, TxBufferSize> bytes_{};
    DWORD length_;
};
