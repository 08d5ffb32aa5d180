#pragma once
// The one process-wide record through which the window, the exchange scheduler
// and the serial workers cooperate. Fields are read and written in place.
//
// Threads: everything here belongs to the user-interface thread. Workers never touch RxBuffer, TxBuffer, TxLength or TxOk
// directly: each worker keeps its own bytes and hands them over inside the
// routine it runs on the user-interface thread.
#include "platform/WinTypes.h"
#include "state/FrameConstants.h"

#include <QString>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>

class ReadThread;
class ReplyWindow;
class WriteThread;

constexpr int CalibrationInputCount = 6;

struct TSharedState {
    // Serial link and workers.
    HANDLE PortHandle = nullptr;
    std::weak_ptr<ReadThread> ReadWorker;   // empty once the worker has ended
    std::weak_ptr<WriteThread> WriteWorker; // the send worker started last
    std::uint8_t PortOpenOk = 0;
    std::uint8_t TxOk = 0;
    // The bytes received since the latest frame left; one per opening.
    std::shared_ptr<ReplyWindow> Replies;
    // Every frame sent gets the next number; its reply and its send result
    // carry it. Frames of the current opening are numbered above
    // OpeningSequence.
    std::uint64_t FrameSequence = 0;
    std::uint64_t OpeningSequence = 0;
    std::uint64_t TxSequence = 0; // of the frame whose send result TxOk is

    // Buffers.
    std::array<std::uint8_t, RxBufferSize> RxBuffer{};
    // The reply in RxBuffer: its length, which is what its frame asked for
    // and tells its kind, and the number of that frame.
    std::uint32_t RxLength = 0;
    std::uint64_t RxSequence = 0;
    std::array<std::uint8_t, TxBufferSize> TxBuffer{};
    std::int32_t TxLength = 34;
    // What the next frame sent asks for; it leaves with the frame.
    std::atomic<std::uint32_t> ExpectedReplyLength{32};
    std::array<std::uint8_t, PollFrameSize> PollFrame{0x87};
    FrameBuffer CommandFrame{0x87};

    // Exchange and transfer state.
    std::uint8_t PollPhase = 0;
    std::uint8_t CommandPending = 0;
    std::int32_t LinkCounter = 5;
    std::uint8_t UploadActive = 0;
    std::uint8_t DownloadActive = 0;
    std::int32_t RowCounter = 0;

    // Indication and input.
    std::int32_t DeviceAccessCode = 0;
    // DeviceAccessCode 0 is also a code the instrument may report, so whether
    // any status frame has arrived since start is kept apart.
    std::uint8_t StatusFrameDecoded = 0;
    std::array<std::uint8_t, CalibrationInputCount> InputValid{};
    std::int32_t SelectedColumn = 0;
    std::bitset<256> NumericKeys;
    QString SortsFolder;
};

extern TSharedState SharedState;
