#pragma once
// What came in on the line since the frame that left last. A reply counts as
// the answer to that frame only when its bytes came after the frame began to
// leave, are exactly as many as the frame's answer has, and the line has
// then been quiet for ReplyEndSilence before the next frame leaves. Bytes
// still coming when a frame leaves are the tail of an earlier reply: they,
// and whatever follows them without a silence, are no reply.
//
// One per opening of the port, shared by its receive worker and the send
// workers; its own lock orders a frame's leaving against each read of the
// queued bytes. A guard that holds however late either thread runs: a
// worker held up sees more bytes at once, or a silence later, and so takes
// fewer replies, never a wrong one.
#include "platform/WinTypes.h"
#include "protocol/FrameConstants.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct ReceivedReply {
    std::vector<std::uint8_t> Bytes;
    std::uint64_t Sequence = 0; // of the frame it answers

    // A reply is as long as its frame asked for, which tells its kind.
    bool IsGradeReply() const { return Bytes.size() == GradeReplyLength; }
    // The reply as a status frame, zeros past its end.
    std::array<std::uint8_t, StatusFrameLength> StatusFrame() const
    {
        std::array<std::uint8_t, StatusFrameLength> frame{};
        std::copy_n(Bytes.begin(), std::min(Bytes.size(), frame.size()), frame.begin());
        return frame;
    }
};

class ReplyWindow {
public:
    // A reply's bytes come about 1 ms apart at 9600 baud, a USB adapter holds
    // them up to 16 ms, and some instruments answer in bursts 50 ms apart.
    static constexpr DWORD ReplyEndSilence = 100; // ms

    // A send worker, just before its frame goes out. `queuedInput` tells how
    // many bytes wait unread, `dropInput` drops them; from now on bytes
    // count for this frame. A frame that asks for no answer has `expected` 0.
    void FrameLeaves(std::uint64_t sequence, std::uint32_t expected, const std::function<DWORD()>& queuedInput,
                     const std::function<void()>& dropInput);

    // The receive worker, once characters have come: `read` moves queued
    // bytes into the buffer it is given (at most `room`) and returns how many.
    void Receive(const std::function<DWORD(std::uint8_t*, DWORD room)>& read);

    // The receive worker: no character has come for ReplyEndSilence since the
    // last Receive. Returns the reply, once, if the bytes make one.
    std::optional<ReceivedReply> LineQuiet();

private:
    std::mutex mutex_;
    std::uint64_t sequence_ = 0;
    std::uint32_t expected_ = 0;
    std::vector<std::uint8_t> bytes_;
    bool tooMany_ = false;
    bool taken_ = false;
    // No character since the line was last found quiet.
    bool quiet_ = true;
    // The bytes coming continue a reply begun before this frame left.
    bool tail_ = false;
};
