#pragma once
// When the next exchange tick is due. Each is due its interval after the one
// before was due, not after that one ended: the timer's lateness and the
// ticks' own time do not add up, and polls keep their cadence over an hour.
// A tick that ends later than half the next interval starts the schedule
// anew from its own end, so it is never followed by one that catches up;
// the send worker keeps frames WriteThread::FrameSpacing apart whatever the
// ticks do. User-interface thread only; times are given, so the schedule
// runs the same on a slow machine.
#include <chrono>

class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;
    using Interval = std::chrono::milliseconds;

    // The first tick: `interval` from now.
    void Start(Clock::time_point now, Interval interval);

    // The tick due at Due() has run and ended `now`; the next is due
    // `interval` after it was.
    void Next(Clock::time_point now, Interval interval);

    // The pending tick comes `earlier`, when it is still ahead of now then
    // (a skipped work tick is wanted back). Returns whether it moved.
    bool BringForward(Interval earlier, Clock::time_point now);

    Clock::time_point Due() const { return due_; }
    // The interval that led to Due: what the firing stands for.
    Interval Pending() const { return pending_; }

    // What a single-shot timer started now waits: whole milliseconds up to
    // Due, rounded up so that a tick never comes early; 0 when due already.
    Interval Wait(Clock::time_point now) const;

private:
    Clock::time_point due_{};
    Interval pending_{};
};
