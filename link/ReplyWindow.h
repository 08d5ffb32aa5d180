#pragma once
// What came in on the line, sorted into runs: bytes with less than
// RunEndQuiet between them. A run belongs to the frame that left last
// before its first byte, and it is that frame's answer only when it is as
// long as the answer, carries what the instrument can send
// (ReplyPlausible), and the run before it made a reply too:
// - a status frame (32 bytes) is taken once its run has ended; no reply is
//   longer, so a whole run that began after its frame left cannot be the
//   tail of an earlier one;
// - a grade reply (28 bytes) may be a status frame's tail: it is taken only
//   once its frame's time is over, with nothing else come in that time;
// - a run that made no reply (too short, too long, not plausible, bytes
//   dropped unread) may have been a reply's head: the next ProbationRuns
//   runs, which could hold its tail, are no replies either.
// A reply straddling the next frame's leaving is still one run.
//
// One per opening of the port, shared by its receive worker, the send
// workers and the user-interface thread; its lock orders a frame's leaving
// and every drop of unread input against each read of the queued bytes.
// Times are those of the calls, so a worker held up sees bytes later, runs
// longer or split: fewer replies, never a wrong one.
#include "link/RunRefusal.h"
#include "platform/WinTypes.h"
#include "protocol/FrameConstants.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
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

// Runs on the user-interface thread with each reply taken off the line.
using ReplyHandOver = std::function<void(const ReceivedReply& reply)>;

class ReplyWindow {
public:
    using Clock = std::chrono::steady_clock;

    // A reply's bytes come about 1 ms apart at 9600 baud, and a USB adapter
    // holds them up to its latency timer, 16 ms by default.
    static constexpr std::chrono::milliseconds RunEndQuiet{20};
    static constexpr int ProbationRuns = 2;

    // How many bytes wait unread, and dropping them.
    using QueuedInput = std::function<DWORD()>;
    using DropInput = std::function<void()>;
    // A run taken for no reply: the frame it came after, the bytes kept of
    // it, how many it had, and why. Runs under the window's lock on the
    // thread that decided (the receive worker, a send worker, or the one
    // closing the port): it must not call the window back.
    using RefusalReport =
        std::function<void(std::uint64_t sequence, std::span<const std::uint8_t> kept, std::size_t count, RunRefusal why)>;

    explicit ReplyWindow(RefusalReport refused = {}) : refused_(std::move(refused)) {}

    // A send worker, just before its frame goes out, whose answer is
    // `expected` bytes (0: none). Unread input is dropped first. Returns a
    // grade reply whose frame's time this ends.
    std::optional<ReceivedReply> FrameLeaves(std::uint64_t sequence, std::uint32_t expected,
                                             const QueuedInput& queuedInput, const DropInput& dropInput,
                                             Clock::time_point now = Clock::now());

    // Unread input is dropped outside a frame's leaving.
    void DropUnread(const QueuedInput& queuedInput, const DropInput& dropInput, Clock::time_point now = Clock::now());

    // The receive worker, once characters have come: `read` moves queued
    // bytes into the buffer it is given (at most `room`) and returns how
    // many. Returns a reply whose run ended before these bytes.
    std::optional<ReceivedReply> Receive(const std::function<DWORD(std::uint8_t*, DWORD room)>& read,
                                         Clock::time_point now = Clock::now());

    // The receive worker: no character has come for RunEndQuiet. Returns the
    // reply the run that ended makes, if it can be told now.
    std::optional<ReceivedReply> LineQuiet(Clock::time_point now = Clock::now());

    // The port closes: a run not yet told apart is no reply, and is
    // reported as such.
    void PortClosing();

    // Bytes have come since the last reply and made none (yet): an
    // instrument that answers, only too late or garbled, is not a silent one.
    bool BytesWithoutReply() const { return bytesWithoutReply_.load(); }

private:
    struct Frame {
        std::uint64_t Sequence = 0;
        std::uint32_t Expected = 0;
    };
    struct Run {
        Frame Of;
        std::vector<std::uint8_t> Bytes; // up to RxBufferSize; more only counted
        std::size_t Count = 0;
        bool Damaged = false; // bytes of it were dropped unread
        Clock::time_point LastByte;
    };

    void Add(std::size_t count, const std::uint8_t* bytes, bool damaged, Clock::time_point now);
    std::optional<ReceivedReply> EndRunIfOver(Clock::time_point now);
    std::optional<ReceivedReply> Decide(const Run& run);
    void Drop(const QueuedInput& queuedInput, const DropInput& dropInput, Clock::time_point now);
    void Refuse(const Run& run, RunRefusal why);

    std::mutex mutex_;
    RefusalReport refused_;
    Frame latest_;
    std::optional<Run> run_;
    int probation_ = 0;
    std::atomic<bool> bytesWithoutReply_ = false;
};
