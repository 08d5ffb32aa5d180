#pragma once
// The exchange with the instrument: every 250 ms tick alternates between a
// poll tick, which asks for the status frame and runs the link watchdog, and
// a work tick, which sends what is waiting: the next step of a grade
// transfer, else a staged command, once a status frame has come since the
// port was opened. The scheduler never waits for a reply. The ticks keep a
// fixed beat (TickSchedule): a late tick is never followed by one that
// catches up, and the send worker keeps frames 250 ms apart. User-interface
// thread only.
#include "link/SerialLink.h"
#include "protocol/FrameConstants.h"
#include "protocol/Frames.h"
#include "protocol/InstrumentStatus.h"

#include <cstdint>
#include <functional>

// The grade transfer as the work tick sees it.
struct TransferSteps {
    std::function<bool()> Running;
    // Its next frame; run by the work tick while Running.
    std::function<void()> Step;
};

// What a tick was: a work tick, or a poll tick, which tells whether the link
// counts as lost (five poll ticks have passed without a reply).
enum class TickOutcome { Work, Poll, PollLinkLost };

class ExchangeScheduler {
public:
    // Both outlive the scheduler. An opening or closing of the link forgets
    // what the instrument told and the staged command.
    ExchangeScheduler(SerialLink& link, InstrumentStatus& status);
    ~ExchangeScheduler();
    ExchangeScheduler(const ExchangeScheduler&) = delete;
    ExchangeScheduler& operator=(const ExchangeScheduler&) = delete;

    void SetTransferSteps(TransferSteps steps) { transfer_ = std::move(steps); }

    // While nothing waits to be sent, the timer need not wake for the work
    // ticks: it fires every SparseTickInterval, and each firing first passes
    // the work tick it stands for, which would have found nothing. Frames
    // leave at the times they would at TickInterval.
    static constexpr int TickInterval = 250;       // ms
    static constexpr int SparseTickInterval = 500; // ms

    TickOutcome Tick();

    // Whether the ticks may rest after one that reported the link lost: the
    // port is gone and nothing waits to be sent. Every further tick would
    // only repeat what is shown already: the lost link, and the failed send
    // of a poll.
    bool MayRest(TickOutcome outcome) const;

    // A staged command or a transfer: work that needs the ticks again.
    bool WorkWaiting() const;

    // The timer's interval after a tick: sparse after a poll tick when
    // nothing waits to be sent.
    int IntervalAfterTick() const;

    // A sparse firing: the work tick it stands for had nothing to send.
    void PassSkippedWorkTick() { pollNext_ = true; }

    // The command the next work tick sends: `code` and the eleven slots;
    // bytes 34 to 42 of the command frame keep what the frame held before.
    void Stage(std::uint8_t code, const CommandSlots& slotValues);
    // The frame as it stands in CommandFrame goes at the next work tick.
    void StageCommandFrame() { commandStaged_ = true; }
    bool CommandStaged() const { return commandStaged_; }

    // A reply has come: the watchdog starts over.
    void ReplyCame() { pollsLeft_ = PollsBeforeNoLink; }
    // Poll ticks left before the link counts as lost.
    int PollsLeft() const { return pollsLeft_; }
    bool PollTickNext() const { return pollNext_; }

    // The frame a grade transfer builds its frames in; it keeps what the
    // frames before left in it.
    FrameBuffer& CommandFrame() { return commandFrame_; }

    static constexpr int PollsBeforeNoLink = 5;

private:
    TickOutcome PollTick();
    void WorkTick();

    SerialLink& link_;
    InstrumentStatus& status_;
    TransferSteps transfer_;
    bool pollNext_ = false;
    bool commandStaged_ = false;
    int pollsLeft_ = PollsBeforeNoLink;
    FrameBuffer commandFrame_{CmdPoll};
};
