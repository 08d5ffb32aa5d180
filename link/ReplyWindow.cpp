/*
 * Gathers incoming bytes into one open run and decides, once the run is over, whether it is handed
 * on as a reply or reported as refused. Receive adds bytes to the run and Drop marks it damaged;
 * EndRunIfOver closes it after the quiet time and passes it to Decide. A grade reply stays open
 * past that time until FrameLeaves settles it or more bytes spoil it. The public calls take the
 * mutex and the private helpers rely on it being held, so a helper must not lock again.
 */
#include "link/ReplyWindow.h"

#include "protocol/ReplyPlausibility.h"

namespace {

// Why a run is not its frame's answer as it stands; none when it is.
std::optional<RunRefusal> FaultOf(bool damaged, std::uint32_t expected, std::size_t count,
                                  const std::vector<std::uint8_t>& bytes)
{
    if (damaged)
        return RunRefusal::DroppedUnread;
    if (expected == 0)
        return RunRefusal::NoAnswerAsked;
    // Bytes past RxBufferSize are counted but not kept, so the second test refuses a run stored
    // only in part.
    if (count != expected || bytes.size() != count)
        return RunRefusal::WrongLength;
    if (!ReplyPlausible(bytes))
        return RunRefusal::Implausible;
    return std::nullopt;
}

} // namespace

void ReplyWindow::Refuse(const Run& run, RunRefusal why)
{
    if (refused_)
        refused_(run.Of.Sequence, run.Bytes, run.Count, why);
}

std::optional<ReceivedReply> ReplyWindow::Decide(const Run& run)
{
    if (const std::optional<RunRefusal> fault = FaultOf(run.Damaged, run.Of.Expected, run.Count, run.Bytes)) {
        // A fault during probation starts the count afresh. After a 10-byte run where 32 were
        // expected, the next two sound runs are refused and the third is taken.
        probation_ = ProbationRuns;
        Refuse(run, *fault);
        return std::nullopt;
    }
    if (probation_ > 0) {
        --probation_;
        Refuse(run, RunRefusal::Probation);
        return std::nullopt;
    }
    bytesWithoutReply_ = false;
    return ReceivedReply{run.Bytes, run.Of.Sequence};
}

std::optional<ReceivedReply> ReplyWindow::EndRunIfOver(Clock::time_point now)
{
    // With the last byte at 100 ms, the run is still open at 119 ms and over at 120 ms.
    if (!run_ || now - run_->LastByte < RunEndQuiet)
        return std::nullopt;
    // More may still come in its frame's time, and would make it no reply.
    if (run_->Of.Expected == GradeReplyLength && run_->Of.Sequence == latest_.Sequence)
        return std::nullopt;
    const Run run = std::move(*run_);
    run_.reset();
    return Decide(run);
}

void ReplyWindow::Drop(const QueuedInput& queuedInput, const DropInput& dropInput, Clock::time_point now)
{
    // Counted before the drop, since afterwards the queue no longer tells how much was lost.
    const DWORD dropped = queuedInput();
    dropInput();
    if (dropped == 0)
        return;
    // When they came is not known: they make the run they belong to, or
    // one of their own, no reply.
    if (!run_)
        run_ = Run{latest_, {}, 0, false, now};
    bytesWithoutReply_ = true;
    run_->Count += dropped;
    run_->Damaged = true;
    run_->LastByte = now;
}

std::optional<ReceivedReply> ReplyWindow::FrameLeaves(std::uint64_t sequence, std::uint32_t expected,
                                                      const QueuedInput& queuedInput, const DropInput& dropInput,
                                                      Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    // Settled before the drop, so that input dropped now cannot damage a run that had already
    // ended.
    std::optional<ReceivedReply> reply = EndRunIfOver(now);
    Drop(queuedInput, dropInput, now);
    // A grade reply that waited for its frame's time to end.
    if (run_ && now - run_->LastByte >= RunEndQuiet) {
        // Reached only if nothing was dropped, as a drop sets LastByte to now. It cannot overwrite
        // a reply from EndRunIfOver, which leaves no run behind.
        reply = Decide(*run_);
        run_.reset();
    }
    // Set last, so that the bytes dropped above count towards the previous frame.
    latest_ = {sequence, expected};
    return reply;
}

void ReplyWindow::DropUnread(const QueuedInput& queuedInput, const DropInput& dropInput, Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    Drop(queuedInput, dropInput, now);
}

std::optional<ReceivedReply> ReplyWindow::Receive(const std::function<DWORD(std::uint8_t*, DWORD)>& read,
                                                  Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    std::uint8_t buffer[RxBufferSize];
    const DWORD count = read(buffer, RxBufferSize);
    if (count == 0)
        return std::nullopt;
    std::optional<ReceivedReply> reply = EndRunIfOver(now);
    if (run_ && now - run_->LastByte >= RunEndQuiet) {
        // A grade reply waiting for its frame's time to end, and more came.
        Refuse(*run_, RunRefusal::MoreInFrameTime);
        run_.reset();
        // This refusal bypasses Decide, so probation has to be started here.
        probation_ = ProbationRuns;
    }
    if (!run_)
        run_ = Run{latest_, {}, 0, false, now};
    bytesWithoutReply_ = true;
    Run& run = *run_;
    // The subtraction cannot wrap, because this same limit keeps Bytes within RxBufferSize.
    const std::size_t kept = std::min<std::size_t>(count, RxBufferSize - run.Bytes.size());
    run.Bytes.insert(run.Bytes.end(), buffer, buffer + kept);
    run.Count += count;
    run.LastByte = now;
    return reply;
}

std::optional<ReceivedReply> ReplyWindow::LineQuiet(Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    return EndRunIfOver(now);
}

void ReplyWindow::PortClosing()
{
    const std::lock_guard lock(mutex_);
    if (!run_)
        return;
    Refuse(*run_, run_->Damaged ? RunRefusal::DroppedUnread : RunRefusal::PortClosed);
    run_.reset();
}
