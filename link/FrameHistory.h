#pragma once
// What went over the line lately, for a report to support: frames sent,
// replies taken, runs refused as replies and why, the port's openings. A
// fixed ring of the last Capacity entries, filled in place: recording
// allocates nothing.
//
// Fed from the receive worker and the send workers (under the reply window's
// lock) and from the user-interface thread: its own lock, taken only for the
// moment an entry is filled or copied, guards the ring.
//
// Nothing secret is kept: the bytes that carry the instrument's access code
// (the identification write's code, the status frame's access-code field)
// are masked as they are recorded.
#include "link/RunRefusal.h"
#include "platform/WinTypes.h"
#include "protocol/FrameConstants.h"

#include <array>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

enum class HistoryEvent : std::uint8_t {
    Sent,        // a frame's bytes were written to the port
    SendFailed,  // a frame could not be written
    Reply,       // a run taken as the answer to its frame
    Refused,     // a run taken for no reply
    Opened,      // the port was opened (Ok), or failed to open
    Closed,      // the port was closed
    Vanished,    // the port's device went away while open
};

struct HistoryEntry {
    HistoryEvent Event = HistoryEvent::Sent;
    RunRefusal Refusal = RunRefusal::WrongLength; // for Refused
    std::int64_t Milliseconds = 0;   // since the history began, on a monotonic clock
    std::chrono::system_clock::time_point WallTime;
    std::uint64_t Sequence = 0;      // the frame sent, answered or run into; 0 for a raw send
    std::uint32_t Expected = 0;      // Sent: the length of its answer
    bool Ok = true;                  // Opened: the port opened
    std::size_t Count = 0;           // bytes on the line; a long run keeps only its first Bytes.size()
    std::uint16_t Kept = 0;          // of Bytes
    std::array<std::uint8_t, RxBufferSize> Bytes{};
    std::bitset<RxBufferSize> Masked; // bytes held back as secret

    std::span<const std::uint8_t> KeptBytes() const { return {Bytes.data(), Kept}; }
};

// The port's last opening, and how it ended.
struct OpeningRecord {
    bool Tried = false;
    std::string PortName;   // as the user gave it, UTF-8
    std::string DevicePath; // what the system opened, UTF-8
    // The line's settings as the port reports them once set; unset when the
    // open failed before.
    bool Configured = false;
    std::int32_t Baud = 0;
    int DataBits = 0;
    char Parity = 'N';   // N, E, O, S, M
    int StopBits = 0;    // 1, 2; 3 for one and a half
    bool FlowControl = false;
    bool Ok = false;
    DWORD Error = 0;              // GetLastError() of the step that failed, in the Windows numbering
    int SystemError = 0;          // errno or GetLastError() as the failed step left it
    std::string SystemText;       // the system's words for it, UTF-8
    std::int64_t Milliseconds = 0;
    std::chrono::system_clock::time_point WallTime;
    std::string LostText; // the system's words when the device went away while open
};

class FrameHistory {
public:
    static constexpr std::size_t Capacity = 200;
    using Clock = std::chrono::steady_clock;

    FrameHistory();

    void FrameSent(std::uint64_t sequence, std::span<const std::uint8_t> bytes, std::uint32_t expected);
    void SendFailed(std::uint64_t sequence);
    void ReplyTaken(std::uint64_t sequence, std::span<const std::uint8_t> bytes);
    // `count` is how many bytes the run had, `bytes` those kept of them.
    void RunRefused(std::uint64_t sequence, std::span<const std::uint8_t> bytes, std::size_t count, RunRefusal why);
    void Opened(const OpeningRecord& opening);
    void Closed();
    void Vanished(const std::string& systemText);

    OpeningRecord LastOpening() const;
    // Oldest first, copied under the lock.
    std::vector<HistoryEntry> Entries() const;

private:
    // With mutex_ held.
    HistoryEntry& Next(HistoryEvent event, std::uint64_t sequence);
    void Keep(HistoryEntry& entry, std::span<const std::uint8_t> bytes, std::size_t count);

    mutable std::mutex mutex_;
    Clock::time_point start_;
    std::array<HistoryEntry, Capacity> ring_{};
    std::size_t next_ = 0;
    std::size_t size_ = 0;
    OpeningRecord opening_;
};
