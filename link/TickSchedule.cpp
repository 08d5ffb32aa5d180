#include "link/TickSchedule.h"

void TickSchedule::Start(Clock::time_point now, Interval interval)
{
    due_ = now + interval;
    pending_ = interval;
}

void TickSchedule::Next(Clock::time_point now, Interval interval)
{
    // Late by up to half the next interval is the timer's and the tick's own
    // time, or a short hold-up: the schedule keeps its beat. Later than
    // that, a tick on the old beat would follow too soon.
    if (now - due_ > interval / 2)
        due_ = now;
    due_ += interval;
    pending_ = interval;
}

bool TickSchedule::BringForward(Interval earlier, Clock::time_point now)
{
    if (due_ - earlier <= now)
        return false;
    due_ -= earlier;
    pending_ -= earlier;
    return true;
}

TickSchedule::Interval TickSchedule::Wait(Clock::time_point now) const
{
    if (due_ <= now)
        return Interval::zero();
    return std::chrono::ceil<Interval>(due_ - now);
}
