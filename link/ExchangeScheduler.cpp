/*
 * Polls and work take turns: every tick sets pollNext_ for the one after it, then sends at most
 * what its turn allows. A staged command stays staged through poll ticks and through work ticks
 * that come before the first status, and leaves once. An opening or closing of the link clears
 * status and staging together through the callback set here.
 */
#include "link/ExchangeScheduler.h"

ExchangeScheduler::ExchangeScheduler(SerialLink& link, InstrumentStatus& status) : link_(link), status_(status)
{
    link_.SetOpeningChanged([this] {
        status_.Forget();
        commandStaged_ = false;
    });
}

ExchangeScheduler::~ExchangeScheduler()
{
    // The callback holds this, so the link must let go of it before the scheduler is gone.
    link_.SetOpeningChanged({});
}

TickOutcome ExchangeScheduler::PollTick()
{
    pollNext_ = false;
    // Tested before the count goes down: from 5, five unanswered polls return Poll and the sixth
    // PollLinkLost. Polls still go out at zero.
    const bool lost = pollsLeft_ == 0;
    if (!lost)
        --pollsLeft_;
    link_.DiscardInput();
    link_.Send(PollFrame(), StatusFrameLength, false);
    return lost ? TickOutcome::PollLinkLost : TickOutcome::Poll;
}

void ExchangeScheduler::WorkTick()
{
    pollNext_ = true;
    // Until the instrument of this opening has told its status, and with it
    // its access code, only polls go out.
    if (!status_.Reported)
        return;
    if (transfer_.Running && transfer_.Running()) {
        // A command staged earlier is dropped; a frame that Step stages itself leaves in this same
        // tick.
        commandStaged_ = false;
        transfer_.Step();
    }
    if (commandStaged_) {
        commandStaged_ = false;
        link_.DiscardInput();
        link_.Send(std::span(commandFrame_).first<CommandFrameLength>(), StatusFrameLength, false);
    }
}

TickOutcome ExchangeScheduler::Tick()
{
    if (pollNext_)
        return PollTick();
    WorkTick();
    return TickOutcome::Work;
}

bool ExchangeScheduler::MayRest(TickOutcome outcome) const
{
    return outcome == TickOutcome::PollLinkLost && !WorkWaiting() && link_.KnownGone();
}

bool ExchangeScheduler::WorkWaiting() const
{
    return commandStaged_ || (transfer_.Running && transfer_.Running());
}

int ExchangeScheduler::IntervalAfterTick() const
{
    const bool workTickNext = !pollNext_;
    return workTickNext && !WorkWaiting() ? SparseTickInterval : TickInterval;
}

void ExchangeScheduler::Stage(std::uint8_t code, const CommandSlots& slotValues)
{
    WriteCommandFrame(commandFrame_, code, slotValues);
    StageCommandFrame();
}
