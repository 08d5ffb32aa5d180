// Why the reply window refuses a run, as it tells its report, on a clock the
// test moves.
#include "link/ReplyWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = ReplyWindow::Clock;
using Bytes = std::vector<std::uint8_t>;

// A status frame as the steady simulator sends it, access code 0.
const Bytes Status = {0x2A, 0xF8, 0xB4, 0x28, 0x04, 0x29, 0x10, 0x27, 0xD0, 0x07, 0x90, 0x1A, 0x00, 0x04, 0xF4, 0x01,
                      0xB0, 0x04, 0x7E, 0x04, 0x98, 0x3A, 0x16, 0x3F, 0x90, 0x65, 0xBE, 0xB4, 0xB0, 0x04, 0x00, 0x00};

// One call of the window's report, without the bytes, which these cases do not compare.
struct Refusal {
    std::uint64_t Sequence;
    std::size_t Count;
    RunRefusal Why;
    // Lets EXPECT_EQ compare whole vectors, so the number and order of the refusals count as well
    // as their fields.
    bool operator==(const Refusal&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// The reason is printed as its number.
void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << "#" << refusal.Sequence << " " << refusal.Count << " bytes, reason " << static_cast<int>(refusal.Why);
}

// The line as one test case plays it.
class Line {
public:
    // The callback keeps `this`, so a Line must not be copied or moved once made.
    Line() : window_([this](std::uint64_t sequence, std::span<const std::uint8_t>, std::size_t count, RunRefusal why) {
                 refusals.push_back({sequence, count, why});
             })
    {
    }
    void Leaves(std::uint64_t sequence, std::uint32_t expected, std::chrono::milliseconds at)
    {
        // The first callable returns 0, where the one in Dropped returns its count: no unread
        // bytes are found as the frame leaves.
        Take(window_.FrameLeaves(sequence, expected, [] { return std::size_t{0}; }, [] {}, start_ + at));
    }
    // Plays one read from the port at the given time after the start.
    void Comes(const Bytes& bytes, std::chrono::milliseconds at)
    {
        Take(window_.Receive(
            [&](std::uint8_t* buffer, std::size_t room) {
                // Never writes past the room offered. Bytes beyond it are not kept for a later
                // read, so a case should pass runs that fit.
                const std::size_t count = std::min(room, bytes.size());
                std::copy_n(bytes.begin(), count, buffer);
                return count;
            },
            start_ + at));
    }
    void Dropped(std::size_t count, std::chrono::milliseconds at)
    {
        window_.DropUnread([count] { return count; }, [] {}, start_ + at);
    }
    // Tells the window that the line has fallen silent. A case leaves this out when the closing is
    // to find the run unfinished.
    void Quiet(std::chrono::milliseconds at) { Take(window_.LineQuiet(start_ + at)); }
    void Closes() { window_.PortClosing(); }

    // Declared before window_, whose callback writes here: it is built first and destroyed last.
    std::vector<Refusal> refusals;
    int replies = 0;

private:
    // Three of the window's calls may return a reply, and all of them are counted here, so a reply
    // delivered twice would show.
    void Take(const std::optional<ReceivedReply>& reply) { replies += reply ? 1 : 0; }

    ReplyWindow window_;
    // Read once; every later time is an offset from it, so no case depends on how fast the test
    // runs.
    Clock::time_point start_ = Clock::now();
};

struct RefusalCase {
    const char* label;
    // Receives a fresh Line, so no refusal or probation carries over from another case.
    std::function<void(Line&)> play;
    std::vector<Refusal> refused;
    int replies;
};

class RunsRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RunsRefused, AreReportedWithTheirReason)
{
    Line line;
    GetParam().play(line);
    EXPECT_EQ(line.refusals, GetParam().refused);
    // Checked beside the refusals: a run both refused and delivered would pass the first
    // comparison alone.
    EXPECT_EQ(line.replies, GetParam().replies);
}

INSTANTIATE_TEST_SUITE_P(
    Window, RunsRefused,
    ::testing::Values(
        RefusalCase{"AWholeReply",
                    [](Line& line) {
                        // The frame expects 32 bytes and Status has exactly 32, so the run is
                        // taken and nothing is refused.
                        line.Leaves(1, 32, 0ms);
                        line.Comes(Status, 30ms);
                        line.Quiet(60ms);
                    },
                    {},
                    1},
        RefusalCase{"TooShort",
                    [](Line& line) {
                        line.Leaves(1, 32, 0ms);
                        // 10 bytes where 32 are expected.
                        line.Comes(Bytes(10, 0x01), 30ms);
                        line.Quiet(60ms);
                    },
                    {{1, 10, RunRefusal::WrongLength}},
                    0},
        RefusalCase{"AnswerToAFrameThatAsksNone",
                    [](Line& line) {
                        // An expected length of 0 asks for no answer, so even a complete status
                        // frame is refused, with its own reason.
                        line.Leaves(1, 0, 0ms);
                        line.Comes(Status, 30ms);
                        line.Quiet(60ms);
                    },
                    {{1, 32, RunRefusal::NoAnswerAsked}},
                    0},
        RefusalCase{"WholeAfterARefusedOne",
                    [](Line& line) {
                        line.Leaves(1, 32, 0ms);
                        line.Comes(Bytes(5, 0x01), 30ms);
                        line.Quiet(60ms);
                        line.Leaves(2, 32, 500ms);
                        // Whole and of the right length, yet refused: the 5 stray bytes after
                        // frame 1 put the next run on probation. Hence two refusals and no reply.
                        line.Comes(Status, 530ms);
                        line.Quiet(560ms);
                    },
                    {{1, 5, RunRefusal::WrongLength}, {2, 32, RunRefusal::Probation}},
                    0},
        RefusalCase{"DroppedAndThePortCloses",
                    [](Line& line) {
                        line.Leaves(1, 32, 0ms);
                        // Seven bytes are thrown away without being read. After the closing they
                        // must appear once, as dropped and not as cut by the closing.
                        line.Dropped(7, 400ms);
                        line.Closes();
                    },
                    {{1, 7, RunRefusal::DroppedUnread}},
                    0},
        RefusalCase{"CutByTheClosing",
                    [](Line& line) {
                        line.Leaves(1, 32, 0ms);
                        line.Comes(Bytes(12, 0x01), 30ms);
                        // No quiet came before, so the 12 bytes are still an open run, and the
                        // closing must report them rather than lose them.
                        line.Closes();
                    },
                    {{1, 12, RunRefusal::PortClosed}},
                    0},
        RefusalCase{"NothingWhenNothingCame",
                    [](Line& line) {
                        line.Leaves(1, 32, 0ms);
                        // An unanswered frame is no refusal: without bytes there is nothing to
                        // report.
                        line.Closes();
                    },
                    {},
                    0}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

} // namespace
