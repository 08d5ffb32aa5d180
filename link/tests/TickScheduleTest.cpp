// The ticks' beat on a clock the test moves: how late each firing comes and
// how long each tick takes are given, so nothing here depends on the machine.
#include "link/TickSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = TickSchedule::Clock;

const Clock::time_point Opened = Clock::time_point() + 1h;

// A timer started for schedule.Wait(now) that fires `late` after it asked
// for, then the tick, which takes `running`. Returns when the tick began.
Clock::time_point Fire(TickSchedule& schedule, Clock::time_point& now, Clock::duration late,
                       Clock::duration running, TickSchedule::Interval next)
{
    now += schedule.Wait(now) + late;
    const Clock::time_point began = now;
    now += running;
    schedule.Next(now, next);
    return began;
}

// A minute of polling with nothing else to send: one firing every 500 ms,
// each late by up to 3 ms and running 1.5 ms. Timed from the end of the
// tick before, the polls would drift by some 3 ms each; on the schedule the
// 120th is due exactly a minute on and none comes early.
TEST(TickSchedule, AMinuteOfLateFiringsKeepsTheBeat)
{
    TickSchedule schedule;
    Clock::time_point now = Opened;
    schedule.Start(now, 500ms);
    const Clock::time_point beat = schedule.Due();
    Clock::time_point first, previous;
    for (int tick = 0; tick < 120; ++tick) {
        const Clock::time_point due = schedule.Due();
        const Clock::time_point began = Fire(schedule, now, std::chrono::microseconds(tick % 4 * 1000), 1500us, 500ms);
        ASSERT_GE(began, due) << "tick " << tick;
        ASSERT_LT(began - due, 5ms) << "tick " << tick;
        if (tick == 0)
            first = began;
        else
            ASSERT_GT(began - previous, 495ms) << "tick " << tick;
        previous = began;
    }
    EXPECT_EQ(schedule.Due(), beat + 120 * 500ms);
    const auto mean = (previous - first) / 119;
    EXPECT_LT(mean > 500ms ? mean - 500ms : 500ms - mean, 100us);
}

// One tick, ending `late` after it was due: when the next one is due, after
// the old due time.
struct LateTick {
    const char* name;
    TickSchedule::Interval pending;
    Clock::duration late;
    TickSchedule::Interval next;
    Clock::duration expectedNextDue;
};

class ALateTick : public ::testing::TestWithParam<LateTick> {};

TEST_P(ALateTick, KeepsTheBeatOrStartsAnewButNeverCatchesUp)
{
    const LateTick& row = GetParam();
    TickSchedule schedule;
    schedule.Start(Opened, row.pending);
    const Clock::time_point due = schedule.Due();
    schedule.Next(due + row.late, row.next);
    EXPECT_EQ(schedule.Due() - due, row.expectedNextDue);
    EXPECT_EQ(schedule.Pending(), row.next);
    EXPECT_GE(schedule.Due() - (due + row.late), row.next / 2) << "the next tick is at least half its interval ahead";
}

INSTANTIATE_TEST_SUITE_P(
    Lateness, ALateTick,
    ::testing::Values(LateTick{"OnTime", 250ms, 0ms, 250ms, 250ms},
                      LateTick{"TimerLateness", 250ms, 1700us, 250ms, 250ms},
                      LateTick{"HeldUpUpToHalf", 250ms, 125ms, 250ms, 250ms},
                      LateTick{"HeldUpMoreThanHalf", 250ms, 126ms, 250ms, 376ms},
                      LateTick{"AWholeIntervalLate", 250ms, 250ms, 250ms, 500ms},
                      LateTick{"SeveralIntervalsLate", 250ms, 1300ms, 250ms, 1550ms},
                      LateTick{"SparseHeldUpUpToHalf", 500ms, 250ms, 500ms, 500ms},
                      LateTick{"SparseHeldUpMoreThanHalf", 500ms, 300ms, 500ms, 800ms},
                      LateTick{"SparseHeldUpThenWorkWaits", 500ms, 200ms, 250ms, 450ms},
                      LateTick{"DenseToSparse", 250ms, 2ms, 500ms, 500ms}),
    [](const ::testing::TestParamInfo<LateTick>& info) { return std::string(info.param.name); });

TEST(TickSchedule, TheTimerWaitsWholeMillisecondsRoundedUp)
{
    TickSchedule schedule;
    schedule.Start(Opened, 250ms);
    EXPECT_EQ(schedule.Wait(Opened), 250ms);
    EXPECT_EQ(schedule.Wait(Opened + 700us), 250ms) << "never early";
    EXPECT_EQ(schedule.Wait(Opened + 1ms), 249ms);
    EXPECT_EQ(schedule.Wait(Opened + 250ms), 0ms);
    EXPECT_EQ(schedule.Wait(Opened + 300ms), 0ms) << "due already";
}

// A sparse firing stands for a skipped work tick and the poll after it;
// staged work brings the work tick back at its own time, if still ahead.
TEST(TickSchedule, ASkippedWorkTickComesBackOnlyWhileItsTimeIsAhead)
{
    TickSchedule schedule;
    schedule.Start(Opened, 250ms);
    schedule.Next(Opened + 250ms, 500ms);
    ASSERT_EQ(schedule.Due(), Opened + 750ms);

    EXPECT_TRUE(schedule.BringForward(250ms, Opened + 400ms));
    EXPECT_EQ(schedule.Due(), Opened + 500ms);
    EXPECT_EQ(schedule.Pending(), 250ms);

    schedule.Next(Opened + 500ms, 500ms);
    EXPECT_FALSE(schedule.BringForward(250ms, Opened + 750ms)) << "the work tick's time has come";
    EXPECT_FALSE(schedule.BringForward(250ms, Opened + 900ms)) << "the work tick's time has passed";
    EXPECT_EQ(schedule.Due(), Opened + 1000ms);
    EXPECT_EQ(schedule.Pending(), 500ms);
}

} // namespace
