// The history of the line: bounded, oldest first, the access code held back.
#include "link/FrameHistory.h"

#include "protocol/CommandTable.h"
#include "protocol/Frames.h"
#include "protocol/StatusReadings.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Records frames and runs in a FrameHistory and checks what Entries() gives back. The
// parameterised test makes one record by one of three calls, then compares each kept byte and each
// mask bit with its table row. The plain tests overfill the history, hand it a count larger than
// the bytes that come with it, and let two threads record while the test's own thread copies. The
// helpers below build frames carrying this code; both bytes of 27183 (0x6A2F) are nonzero, so a
// code byte left in clear cannot pass for a blanked one.
constexpr std::uint16_t Code = 27183;

std::vector<std::uint8_t> StatusFrameWithCode()
{
    StatusFrameBytes frame{};
    // A nonzero filler: a byte blanked by mistake would read 0 and fail the comparison.
    frame.fill(0x11);
    PutRawReading(frame, Reading::AccessCode, Code);
    return {frame.begin(), frame.end()};
}

// Takes the code through BuildCommand as the fourth value, so the masked positions are tested
// against a frame encoded by the program's own functions.
std::vector<std::uint8_t> IdentFrameWithCode()
{
    const double values[] = {123, 4, 2026, Code};
    const CommandToStage staged = BuildCommand(Command::SetIdent, values);
    FrameBuffer frame{};
    WriteCommandFrame(frame, staged.Code, staged.Slots);
    return {frame.begin(), frame.begin() + CommandFrameLength};
}

// With status frames of 32 bytes the second code lies 32 further on: 30 and 31 become 62 and 63.
std::vector<std::uint8_t> Twice(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> both = bytes;
    both.insert(both.end(), bytes.begin(), bytes.end());
    return both;
}

// Selects the recording call, since the position of the code depends on what kind of bytes is
// recorded.
enum class Recorded { Sent, Reply, Refused };

struct MaskCase {
    const char* label;
    Recorded how;
    std::vector<std::uint8_t> bytes;
    // Indexes into `bytes` that must be masked; empty when the run holds no access code.
    std::vector<std::size_t> masked;
};

class MaskedBytes : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskedBytes, AreTheAccessCodesAndNoOthers)
{
    const MaskCase& row = GetParam();
    FrameHistory history;
    switch (row.how) {
    case Recorded::Sent:
        history.FrameSent(1, row.bytes, StatusFrameLength);
        break;
    case Recorded::Reply:
        history.ReplyTaken(1, row.bytes);
        break;
    case Recorded::Refused:
        // The count equals the size of the run, so nothing is missing from what is kept.
        history.RunRefused(1, row.bytes, row.bytes.size(), RunRefusal::WrongLength);
        break;
    }
    const std::vector<HistoryEntry> entries = history.Entries();
    // Stops here on a wrong count, because entries[0] must exist for the lines below.
    ASSERT_EQ(entries.size(), 1u);
    const HistoryEntry& entry = entries[0];
    ASSERT_EQ(entry.Kept, row.bytes.size());
    for (std::size_t i = 0; i < row.bytes.size(); ++i) {
        // Checked in both directions: a listed byte must be masked, and an unlisted one must not
        // be.
        const bool secret = std::find(row.masked.begin(), row.masked.end(), i) != row.masked.end();
        EXPECT_EQ(entry.Masked.test(i), secret) << "byte " << i;
        // A masked byte keeps nothing of what it held.
        EXPECT_EQ(entry.Bytes[i], secret ? 0 : row.bytes[i]) << "byte " << i;
    }
}

// Refused runs are masked by position too, though their length is wrong. The run of 20 bytes ends
// before offset 30, so nothing in it is masked.
INSTANTIATE_TEST_SUITE_P(
    History, MaskedBytes,
    ::testing::Values(
        MaskCase{"Poll", Recorded::Sent, {PollFrame().begin(), PollFrame().end()}, {}},
        MaskCase{"IdentificationWrite", Recorded::Sent, IdentFrameWithCode(), {10, 11, 12}},
        MaskCase{"StatusReply", Recorded::Reply, StatusFrameWithCode(), {30, 31}},
        MaskCase{"GradeReply", Recorded::Reply, std::vector<std::uint8_t>(GradeReplyLength, 0x41), {}},
        MaskCase{"RefusedStatusWithAByteMore", Recorded::Refused,
                 [] {
                     std::vector<std::uint8_t> run = StatusFrameWithCode();
                     // Makes 33 bytes: the code still stands at 30 and 31 and must stay hidden
                     // although the run is no valid frame.
                     run.push_back(0x55);
                     return run;
                 }(),
                 {30, 31}},
        MaskCase{"RefusedTwoStatusFrames", Recorded::Refused, Twice(StatusFrameWithCode()), {30, 31, 62, 63}},
        MaskCase{"RefusedShortRun", Recorded::Refused, std::vector<std::uint8_t>(20, 0x33), {}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.label); });

TEST(History, KeepsTheLastEntriesOnlyOldestFirst)
{
    FrameHistory history;
    const std::uint8_t poll[] = {CmdPoll, 0, 0};
    // 57 more than fit, so sequences 1 to 57 are pushed out and the oldest entry left is number
    // 58, which is what the loop's formula gives for i = 0.
    const std::size_t recorded = FrameHistory::Capacity + 57;
    for (std::uint64_t sequence = 1; sequence <= recorded; ++sequence)
        history.FrameSent(sequence, poll, StatusFrameLength);
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), FrameHistory::Capacity);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].Sequence, recorded - FrameHistory::Capacity + 1 + i);
    // Equal times are allowed: the whole loop may run within one millisecond.
    EXPECT_LE(entries.front().Milliseconds, entries.back().Milliseconds);
}

TEST(History, ARunLongerThanABufferKeepsItsHeadAndItsCount)
{
    FrameHistory history;
    const std::vector<std::uint8_t> head(RxBufferSize, 0x22);
    // 4000 is the length of the run on the line, while the span holds just its first RxBufferSize
    // bytes; the entry must keep the two numbers apart.
    history.RunRefused(3, head, 4000, RunRefusal::WrongLength);
    const HistoryEntry entry = history.Entries().at(0);
    EXPECT_EQ(entry.Count, 4000u);
    EXPECT_EQ(entry.Kept, RxBufferSize);
    EXPECT_EQ(entry.Refusal, RunRefusal::WrongLength);
}

TEST(History, TakesTheWorkersEntriesWhileTheWindowCopiesIt)
{
    // The receive worker's refusals and a send worker's frames come in while
    // the user-interface thread copies the history for a report.
    FrameHistory history;
    // Three bytes against the run's twenty: an entry mixing the event of one worker with the
    // length of the other would fail the check while copying.
    const std::uint8_t poll[] = {CmdPoll, 0, 0};
    const std::vector<std::uint8_t> run(20, 0x33);
    constexpr std::uint64_t PerWorker = 1000;
    std::thread sender([&] {
        for (std::uint64_t sequence = 1; sequence <= PerWorker; ++sequence)
            history.FrameSent(sequence, poll, StatusFrameLength);
    });
    std::thread receiver([&] {
        for (std::uint64_t sequence = 1; sequence <= PerWorker; ++sequence)
            history.RunRefused(sequence, run, run.size(), RunRefusal::WrongLength);
    });
    for (int copy = 0; copy < 50; ++copy)
        for (const HistoryEntry& entry : history.Entries())
            ASSERT_EQ(entry.Kept, entry.Event == HistoryEvent::Sent ? sizeof poll : run.size());
    // Both workers must be finished before the last copy, or the final sequence numbers would not
    // be settled.
    sender.join();
    receiver.join();
    const std::vector<HistoryEntry> entries = history.Entries();
    // Holds as long as the 2000 entries recorded are at least Capacity.
    ASSERT_EQ(entries.size(), FrameHistory::Capacity);
    // Each worker's own entries stay in their order.
    std::uint64_t lastSent = 0;
    std::uint64_t lastRefused = 0;
    for (const HistoryEntry& entry : entries) {
        // A reference, so the assignment below moves the mark of the worker that made this entry.
        // Both marks start at 0, below the first sequence, 1.
        std::uint64_t& last = entry.Event == HistoryEvent::Sent ? lastSent : lastRefused;
        EXPECT_GT(entry.Sequence, last);
        last = entry.Sequence;
    }
    // The newest entry is the 1000th of whichever worker finished last. The other's entries may
    // all have been pushed out, leaving its mark at 0, hence the maximum.
    EXPECT_EQ(std::max(lastSent, lastRefused), PerWorker);
}

} // namespace
