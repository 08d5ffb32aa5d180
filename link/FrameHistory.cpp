/*
 * Each recording call takes the lock, has Next claim and reset the ring's next slot, and then
 * fills in what its event needs. Frame bytes go in through Keep and are masked afterwards, still
 * under the same lock, so a copy made by Entries cannot show them unmasked. When the ring is full
 * the oldest entry is overwritten. The last opening is kept beside the ring, so it stays readable
 * after its entry has been overwritten.
 */
#include "link/FrameHistory.h"

#include "protocol/CommandTable.h"
#include "protocol/StatusReadings.h"

#include <algorithm>

namespace {

// The identification write's access-code triple.
constexpr std::size_t IdentCodeFirst = 1 + 3 * commandtable::SetIdent[3].Slot;
// Ties the index 3 above to the access-code row: if the table's order changes, the build stops
// instead of the wrong bytes being masked.
static_assert(commandtable::SetIdent[3].Kind == ValueKind::AccessCode);

// The status frame's access-code field, two bytes.
constexpr auto StatusCodeFirst = static_cast<std::size_t>(RowOf(Reading::AccessCode).Offset);

// Needs Kept to be set already, so Keep comes first. A range that runs past the kept bytes is cut
// off there, and one that starts past them masks nothing.
void Mask(HistoryEntry& entry, std::size_t first, std::size_t count)
{
    for (std::size_t i = first; i < first + count && i < entry.Kept; ++i) {
        entry.Bytes[i] = 0;
        entry.Masked.set(i);
    }
}

// What a report for support may cost the program.
static_assert(sizeof(FrameHistory) <= 1024 * 1024);

} // namespace

FrameHistory::FrameHistory() : start_(Clock::now()) {}

HistoryEntry& FrameHistory::Next(HistoryEvent event, std::uint64_t sequence)
{
    HistoryEntry& entry = ring_[next_];
    // With 200 slots, index 199 is followed by 0, while size_ stays at 200.
    next_ = (next_ + 1) % Capacity;
    size_ = std::min(size_ + 1, Capacity);
    entry.Event = event;
    entry.Milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    entry.WallTime = std::chrono::system_clock::now();
    entry.Sequence = sequence;
    // The slot may still hold an older entry. Bytes is not cleared, so what lies past Kept is left
    // over from before and must not be read.
    entry.Expected = 0;
    entry.Ok = true;
    entry.Count = 0;
    entry.Kept = 0;
    entry.Masked.reset();
    return entry;
}

void FrameHistory::Keep(HistoryEntry& entry, std::span<const std::uint8_t> bytes, std::size_t count)
{
    // Count may exceed Kept: it tells the length on the line, not how much was stored.
    entry.Count = count;
    entry.Kept = static_cast<std::uint16_t>(std::min(bytes.size(), entry.Bytes.size()));
    std::copy_n(bytes.begin(), entry.Kept, entry.Bytes.begin());
}

void FrameHistory::FrameSent(std::uint64_t sequence, std::span<const std::uint8_t> bytes, std::uint32_t expected)
{
    const std::lock_guard lock(mutex_);
    HistoryEntry& entry = Next(HistoryEvent::Sent, sequence);
    entry.Expected = expected;
    Keep(entry, bytes, bytes.size());
    // For an empty frame Bytes[0] would belong to the slot's former entry, hence the test of Kept
    // first.
    if (entry.Kept > 0 && entry.Bytes[0] == CmdSetIdent)
        Mask(entry, IdentCodeFirst, 3);
}

void FrameHistory::SendFailed(std::uint64_t sequence)
{
    const std::lock_guard lock(mutex_);
    Next(HistoryEvent::SendFailed, sequence);
}

void FrameHistory::ReplyTaken(std::uint64_t sequence, std::span<const std::uint8_t> bytes)
{
    const std::lock_guard lock(mutex_);
    HistoryEntry& entry = Next(HistoryEvent::Reply, sequence);
    Keep(entry, bytes, bytes.size());
    if (entry.Kept == StatusFrameLength)
        Mask(entry, StatusCodeFirst, 2);
}

void FrameHistory::RunRefused(std::uint64_t sequence, std::span<const std::uint8_t> bytes, std::size_t count,
                              RunRefusal why)
{
    const std::lock_guard lock(mutex_);
    HistoryEntry& entry = Next(HistoryEvent::Refused, sequence);
    entry.Refusal = why;
    Keep(entry, bytes, count);
    // A refused run may be status frames run together or one with bytes
    // after it: the code field is masked where each status frame from the
    // run's head would carry it.
    for (std::size_t first = StatusCodeFirst; first < entry.Kept; first += StatusFrameLength)
        Mask(entry, first, 2);
}

void FrameHistory::Opened(const OpeningRecord& opening)
{
    const std::lock_guard lock(mutex_);
    opening_ = opening;
    opening_.Tried = true;
    HistoryEntry& entry = Next(HistoryEvent::Opened, 0);
    entry.Ok = opening.Ok;
    // Both times come from the ring's entry, so the record and the history agree on the moment.
    opening_.Milliseconds = entry.Milliseconds;
    opening_.WallTime = entry.WallTime;
}

void FrameHistory::Closed()
{
    const std::lock_guard lock(mutex_);
    Next(HistoryEvent::Closed, 0);
}

void FrameHistory::Vanished(const std::string& systemText)
{
    const std::lock_guard lock(mutex_);
    Next(HistoryEvent::Vanished, 0);
    opening_.LostText = systemText;
}

OpeningRecord FrameHistory::LastOpening() const
{
    const std::lock_guard lock(mutex_);
    return opening_;
}

std::vector<HistoryEntry> FrameHistory::Entries() const
{
    // Allocated before the lock: the workers wait no longer than the copy.
    std::vector<HistoryEntry> entries;
    entries.reserve(Capacity);
    const std::lock_guard lock(mutex_);
    // Capacity is added before subtracting so the unsigned value cannot wrap. After three entries
    // (3 + 200 - 3) % 200 gives 0; in a full ring with next_ at 3 it gives 3, the slot to be
    // overwritten next.
    const std::size_t oldest = (next_ + Capacity - size_) % Capacity;
    for (std::size_t i = 0; i < size_; ++i)
        entries.push_back(ring_[(oldest + i) % Capacity]);
    return entries;
}
