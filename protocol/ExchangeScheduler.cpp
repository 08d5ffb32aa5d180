/*
 * Alternates poll and work ticks through SharedState.PollPhase: nonzero makes the next
 * ExchangeTick a poll, zero a work tick, and each tick flips it. Both kinds send through the same
 * port and set the reply length expected before the frame leaves.
 */
#include "protocol/ExchangeScheduler.h"

#include "state/SharedState.h"
#include "link/PortPresence.h"
#include "link/SendFrame.h"
#include "platform/WinSerial.h"
#include "protocol/Frames.h"

namespace {

QString PollTick()
{
    SharedState.PollPhase = 0;
    QString linkText;
    if (SharedState.LinkCounter > 0)
        --SharedState.LinkCounter;
    else
        linkText = QString::fromUtf8(NoLinkText);
    // Bytes left from an earlier reply would otherwise be counted as the start of this one.
    PurgeComm(SharedState.PortHandle, PURGE_RXCLEAR);
    SharedState.ExpectedReplyLength = StatusFrameLength;
    SendFrame(SharedState.PollFrame.data(), PollFrameSize);
    return linkText;
}

void WorkTick(const TransferSteps& steps)
{
    // Flipped before the early return, so polling goes on while no status has been decoded.
    SharedState.PollPhase = 1;
    // Until the instrument of this opening has told its status, and with it
    // its access code, only polls go out.
    if (!SharedState.StatusFrameDecoded)
        return;
    // A running transfer discards a staged command instead of postponing it. The flag is cleared
    // before the step, so a command the step itself stages can still go out below.
    if (SharedState.UploadActive) {
        SharedState.CommandPending = 0;
        steps.UploadStep();
    }
    if (SharedState.DownloadActive) {
        SharedState.CommandPending = 0;
        steps.DownloadStep();
    }
    if (SharedState.CommandPending) {
        SharedState.CommandPending = 0;
        PurgeComm(SharedState.PortHandle, PURGE_RXCLEAR);
        SharedState.ExpectedReplyLength = StatusFrameLength;
        SendFrame(SharedState.CommandFrame.data(), CommandFrameLength);
    }
}

} // namespace

std::optional<QString> ExchangeTick(const TransferSteps& steps)
{
    if (SharedState.PollPhase)
        return PollTick();
    WorkTick(steps);
    return std::nullopt;
}

bool ExchangeMayRest(const std::optional<QString>& linkText)
{
    // A work tick yields no text, so the ticks can rest only after a poll.
    return linkText && *linkText == QString::fromUtf8(NoLinkText) && !ExchangeWorkWaiting()
        && PortKnownGone(SharedState.PortHandle);
}

bool ExchangeWorkWaiting()
{
    return SharedState.CommandPending || SharedState.UploadActive || SharedState.DownloadActive;
}

int IntervalAfterTick()
{
    const bool workTickNext = SharedState.PollPhase == 0;
    return workTickNext && !ExchangeWorkWaiting() ? SparseTickInterval : TickInterval;
}

void PassSkippedWorkTick()
{
    // Without this the firing after a sparse interval would be spent on a work tick instead of the
    // poll due then.
    SharedState.PollPhase = 1;
}
