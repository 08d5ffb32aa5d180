/*
 * Checks the bursts that PlanReply makes of a reply and a set of faults: how many bytes go out
 * together, and when. The parameterized test joins the bursts again and looks for the untouched
 * reply behind any leading garbage, while separate tests cover the cases with no bursts and
 * byte-by-byte pacing. Each test seeds its own generator, so none depends on the order of running.
 */
#include "sim/ReplyPlan.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes Reply()
{
    // Bytes 1 to 32 all differ, so a lost, repeated or swapped byte shows up in the comparison.
    Bytes reply(32);
    std::iota(reply.begin(), reply.end(), std::uint8_t{1});
    return reply;
}

struct PlanCase {
    const char* Name;
    ReplyFaults Faults;
    std::vector<std::size_t> BurstSizes;
    std::vector<Microseconds> BurstTimes;
    std::size_t ReplyAt; // where the reply starts in everything sent
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a raw
// dump of the struct.
void PrintTo(const PlanCase& row, std::ostream* out) { *out << row.Name; }

class ReplyPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ReplyPlanTest, SendsTheReplyWholeInTheGivenBurstsAndTimes)
{
    std::mt19937 random(1);
    const Bytes reply = Reply();
    const std::vector<Burst> bursts = PlanReply(reply, GetParam().Faults, random);

    std::vector<std::size_t> sizes;
    std::vector<Microseconds> times;
    Bytes sent;
    for (const Burst& burst : bursts) {
        sizes.push_back(burst.Bytes.size());
        times.push_back(burst.At);
        sent.insert(sent.end(), burst.Bytes.begin(), burst.Bytes.end());
    }
    EXPECT_EQ(sizes, GetParam().BurstSizes);
    EXPECT_EQ(times, GetParam().BurstTimes);
    // Stops the test here if too little was sent, since the iterators below would run past the
    // end. Extra bytes are checked only through the burst sizes.
    ASSERT_GE(sent.size(), GetParam().ReplyAt + reply.size());
    EXPECT_EQ(Bytes(sent.begin() + GetParam().ReplyAt, sent.begin() + GetParam().ReplyAt + 32), reply);
}

// Changes start from the defaults, so SplitTwentyTwelve, which sets no SplitPause, also pins the
// default pause at 16 ms.
ReplyFaults Faults(auto change)
{
    ReplyFaults faults;
    change(faults);
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplyPlanTest,
    ::testing::Values(
        PlanCase{"AtOnce", {}, {32}, {0us}, 0},
        PlanCase{"Late", Faults([](ReplyFaults& f) { f.Delay = 120ms; }), {32}, {120ms}, 0},
        PlanCase{"SplitTwentyTwelve", Faults([](ReplyFaults& f) { f.Split = {20, 12}; }), {20, 12},
                 {0us, 16ms}, 0},
        PlanCase{"SplitRestGoesLast",
                 Faults([](ReplyFaults& f) {
                     // The remaining 32 - 5 - 10 = 17 bytes form a third burst; the times are 1, 1
                     // + 7 = 8 and 8 + 7 = 15 ms.
                     f.Split = {5, 10};
                     f.SplitPause = 7ms;
                     f.Delay = 1ms;
                 }),
                 {5, 10, 17}, {1ms, 8ms, 15ms}, 0},
        PlanCase{"SplitLongerThanTheReply", Faults([](ReplyFaults& f) { f.Split = {40}; }), {32}, {0us}, 0},
        PlanCase{"ExtraBytesAfter", Faults([](ReplyFaults& f) { f.Extra = 2; }), {34}, {0us}, 0},
        PlanCase{"GarbageBefore", Faults([](ReplyFaults& f) { f.Garbage = 3; }), {35}, {0us}, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ReplyPlan, SilentSendsNothing)
{
    std::mt19937 random(1);
    EXPECT_TRUE(PlanReply(Reply(), Faults([](ReplyFaults& f) { f.Silent = true; }), random).empty());
}

TEST(ReplyPlan, NothingToSendForNoReply)
{
    std::mt19937 random(1);
    EXPECT_TRUE(PlanReply({}, {}, random).empty());
}

TEST(ReplyPlan, RealtimeClocksOutOneByteEveryTenBitTimes)
{
    std::mt19937 random(1);
    const std::vector<Burst> bursts = PlanReply(Reply(), Faults([](ReplyFaults& f) {
        f.Realtime = true;
        f.Split = {20};
        f.SplitPause = 10ms;
    }), random);
    ASSERT_EQ(bursts.size(), 32u);
    // Ten bits at 9600 baud take 1041.67 us, cut to whole microseconds; a byte is due when its
    // last bit would have arrived.
    EXPECT_EQ(bursts[0].At, Microseconds(1041));
    EXPECT_EQ(bursts[19].At, LineTime(20));
    // The pause falls between the 20th and 21st bytes and shifts every later byte by the same 10
    // ms.
    EXPECT_EQ(bursts[20].At, LineTime(20) + 10ms + LineTime(1));
    EXPECT_EQ(bursts[31].At, LineTime(32) + 10ms);
    EXPECT_NEAR(static_cast<double>(LineTime(32).count()), 33'333.0, 1.0);
}

} // namespace
} // namespace sim
