#pragma once
// The instrument played on the far end of a new pseudo-terminal, in a thread
// of its own: every poll frame is answered at once with a status frame, and
// the arrival of each poll and the moment each reply has been written are
// recorded on the monotonic clock.
#include "sim/InstrumentFrames.h"
#include "sim/Terminal.h"
#include "platform/serial/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class InstrumentPeer {
public:
    using Clock = std::chrono::steady_clock;

    // Replies repeat after this many; consecutive ones always differ.
    static constexpr std::size_t ReplyCycle = 200;
    // Reply number n: the temperature climbs by about 0.1 °C a reply through
    // 15 to 35 °C, so every reply changes the temperature indicator's text.
    static sim::StatusFrame ReplyFrame(std::size_t n);

    // Opens the terminal and starts serving it. Throws std::system_error.
    InstrumentPeer();
    ~InstrumentPeer();
    InstrumentPeer(const InstrumentPeer&) = delete;
    InstrumentPeer& operator=(const InstrumentPeer&) = delete;

    // What the program opens.
    const std::string& Path() const { return terminal_.Path; }
    // The serving thread's CPU clock and kernel thread id; valid until HangUp.
    clockid_t CpuClock() const { return cpuClock_; }
    pid_t ThreadId() const { return threadId_; }

    // Stops serving and closes the line, as when an adapter is unplugged;
    // the program's side of the terminal is hung up. Waits for the thread.
    void HangUp();

    // Read only after HangUp. A poll counts as arrived when the read that
    // completes it returns.
    const std::vector<Clock::time_point>& PollArrivals() const { return pollArrivals_; }
    // Index: reply number.
    const std::vector<Clock::time_point>& ReplyWrites() const { return replyWrites_; }
    // Why serving stopped before the hang-up, or empty.
    const std::string& Failure() const { return failure_; }

private:
    void Serve();
    void AnswerPoll();
    void WriteAll(const std::uint8_t* bytes, std::size_t count);

    sim::Terminal terminal_;
    serial::FileDescriptor stopReceiver_, stopSender_;
    std::vector<Clock::time_point> pollArrivals_;
    std::vector<Clock::time_point> replyWrites_;
    std::string failure_;
    std::thread thread_;
    clockid_t cpuClock_{};
    pid_t threadId_{};
};
