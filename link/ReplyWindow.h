#pragma once
// What came in on the line since the frame that left last: a reply counts as
// the answer to that frame only when all its bytes came after the frame
// began to leave, before the next frame leaves, and they are exactly as many
// as the frame's answer has. Bytes of a late reply that run into the next
// frame's time make that time's bytes too many, so neither is a reply.
//
// One per opening of the port, shared by its receive worker and the send
// workers; its own lock orders a frame's leaving against each read of the
// queued bytes.
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct ReceivedReply {
    std::vector<std::uint8_t> Bytes;
    std::uint64_t Sequence = 0; // of the frame it answers
};

class ReplyWindow {
public:
    // A send worker, just before its frame goes out: the bytes of the frame
    // that left before it are judged for the last time, unread input is
    // dropped by `dropInput`, and from now on bytes count for this frame.
    // A frame that asks for no answer has `expected` 0. Returns the reply to
    // the earlier frame when it was whole and not handed over yet.
    std::optional<ReceivedReply> FrameLeaves(std::uint64_t sequence, std::uint32_t expected,
                                             const std::function<void()>& dropInput);

    // The receive worker: `read` moves queued bytes into the buffer it is
    // given (at most `room`) and returns how many. Returns the sequence of
    // the frame whose answer the bytes now make whole; handed over once the
    // line has stayed quiet (TakeWhole), or when the next frame leaves.
    std::optional<std::uint64_t> Receive(const std::function<DWORD(std::uint8_t*, DWORD room)>& read);

    // The reply of that frame, if its bytes are still whole, once.
    std::optional<ReceivedReply> TakeWhole(std::uint64_t sequence);

private:
    bool Whole() const;
    std::optional<ReceivedReply> Take();

    std::mutex mutex_;
    std::uint64_t sequence_ = 0;
    std::uint32_t expected_ = 0;
    std::vector<std::uint8_t> bytes_;
    bool tooMany_ = false;
    bool taken_ = false;
};
