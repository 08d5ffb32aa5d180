/*
 * Runs one conversation with the instrument over a port, from opening it to a single final result.
 * Run drives a Qt event loop whose timer calls Tick, which advances the exchange; replies and send
 * results come back through the hand-overs set in the constructor and go on to the caller's
 * callbacks. Success, failure and interruption all pass through End, which keeps the first result
 * for Run to return.
 */
#include "cli/InstrumentSession.h"

#include "cli/Console.h"
#include "cli/SupportReportFile.h"
#include "link/PortFailureReason.h"
#include "link/TickSchedule.h"
#include "platform/Thread.h"
#include "platform/WinSerial.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <atomic>

namespace {

// At file scope because the stop handler takes no argument to find a session by. Nothing resets
// it, so one request also stops a session run later.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The exchange tick notices the request: no work in the handler itself.
void RequestStop()
{
    stopRequested.store(true);
}

} // namespace

InstrumentSession::InstrumentSession(MessageLanguage language) : say_(language)
{
    link_.SetHandOvers({[this](const ReceivedReply& reply) { HandleReply(reply); },
                        [this](std::uint64_t, bool ok) { ShowSendResult(ok); }});
}

InstrumentSession::~InstrumentSession()
{
    // Closing the port wakes the receive worker, so the wait is short.
    link_.Close();
    // The hand-overs hold this session's address, so they are emptied before it is gone, and only
    // after the workers have been told to end.
    KeepSessionHistory(link_.History());
    TThread::EndAll();
    link_.SetHandOvers({});
}

namespace {

const std::string_view WindowPortListRemedy = "Выберите порт из списка";

} // namespace

std::optional<std::string> InstrumentSession::Open(const std::string& port)
{
    link_.Open(QFile::decodeName(QByteArray::fromStdString(port)));
    if (link_.OpenOk())
        return std::nullopt;
    // The error code is read before other calls can overwrite it. A remedy found in the text is
    // replaced from its first character to the end.
    std::string reason = PortFailureReason(port, GetLastError());
    // The window's remedy points at its port list; this program has none.
    if (const std::size_t remedy = reason.find(WindowPortListRemedy); remedy != std::string::npos)
        reason.replace(remedy, std::string::npos, say_(Message::PortsCommandRemedy));
    return say_(Message::CannotOpenPort, {port, reason});
}

// What the callers run here must not unwind into the worker that handed the
// reply over: a failure ends the session instead.
template <class Body>
void InstrumentSession::Guarded(Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}

TransferLine InstrumentSession::Line()
{
    // The functions and the frame pointer refer to this session, so the line must not outlive it.
    return {[this] { link_.DiscardInput(); },
            [this](std::span<const std::uint8_t> frame, std::uint32_t expectedReply) {
                return link_.Send(frame, expectedReply);
            },
            [this] { return link_.OpeningSequence(); }, &exchange_.CommandFrame(),
            [this] { return link_.BytesWithoutReply(); }};
}

void InstrumentSession::SetTransfer(GradeTransfer& transfer)
{
    // The transfer is held by reference and must live as long as the exchange may step it.
    exchange_.SetTransferSteps({[&transfer] { return transfer.Running(); }, [&transfer] { transfer.Step(); }});
}

void InstrumentSession::HandleReply(const ReceivedReply& reply)
{
    Guarded([&] { TakeReply(reply); });
}

void InstrumentSession::TakeReply(const ReceivedReply& reply)
{
    // Noted for either kind of reply, and before any callback can throw.
    exchange_.ReplyCame();
    if (reply.IsGradeReply()) {
        if (OnGradeReply)
            OnGradeReply(std::span(reply.Bytes).first<GradeReplyLength>(), reply.Sequence);
        return;
    }
    const std::array<std::uint8_t, StatusFrameLength> frame = reply.StatusFrame();
    const StatusBytes status(frame);
    // The instrument's values are updated first, so they are current when OnStatus runs.
    instrument_.Report(RawReading(status, Reading::AccessCode));
    instrument_.GradeCount = static_cast<int>(ReadingValue(status, Reading::GradeCount));
    if (OnStatus)
        OnStatus(frame);
}

void InstrumentSession::ShowSendResult(bool ok)
{
    if (!ok) {
        FailLink(say_(Message::PortWriteFailed));
        return;
    }
    if (OnFrameWritten)
        Guarded(OnFrameWritten);
}

void InstrumentSession::Tick()
{
    // Checked before the exchange, so a stop request prevents another poll. An empty interruption
    // text makes the stop count as success; otherwise the text is returned as the failure.
    if (stopRequested.load()) {
        End(interrupted_.empty() ? std::nullopt : std::optional(interrupted_));
        return;
    }
    Guarded([this] {
        if (exchange_.Tick() == TickOutcome::PollLinkLost)
            FailLink(NoReplyReason());
    });
}

std::string InstrumentSession::NoReplyReason() const
{
    return say_(link_.BytesWithoutReply() ? Message::LateAnswer : Message::NoAnswer);
}

std::optional<std::string> InstrumentSession::Run(std::optional<std::chrono::milliseconds> limit,
                                                  const std::string& interrupted)
{
    interrupted_ = interrupted;
    CatchStopRequests(RequestStop);
    QEventLoop loop;
    quit_ = [&loop] { loop.quit(); };
    // One tick at a time, each on the schedule: polls keep their cadence, and
    // a late tick is never followed by one that catches up.
    constexpr std::chrono::milliseconds interval(ExchangeScheduler::TickInterval);
    TickSchedule schedule;
    schedule.Start(TickSchedule::Clock::now(), interval);
    QTimer ticks;
    ticks.setSingleShot(true);
    ticks.setTimerType(Qt::PreciseTimer);
    // The timer is single-shot and rearmed only after Tick returns, with the wait worked out from
    // a fresh clock reading; once the session has ended it stays off.
    QObject::connect(&ticks, &QTimer::timeout, [this, &ticks, &schedule, interval] {
        Tick();
        if (ended_)
            return;
        const TickSchedule::Clock::time_point now = TickSchedule::Clock::now();
        schedule.Next(now, interval);
        ticks.start(schedule.Wait(now));
    });
    ticks.start(interval);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [this] { Finish(); });
    if (limit)
        deadline.start(*limit);
    // A failure may have ended the session before this point, and a quit sent before exec has no
    // effect, so the loop would run on.
    if (!ended_)
        loop.exec();
    // The stored function refers to the local loop, so it must not survive this call.
    quit_ = {};
    return failure_;
}

void InstrumentSession::Finish()
{
    End(std::nullopt);
}

void InstrumentSession::Fail(const std::string& message)
{
    End(message);
}

void InstrumentSession::FailLink(const std::string& reason)
{
    // The caller may reword a link failure; exceptions caught by Guarded go straight to Fail and
    // keep their own text.
    Fail(DescribeLinkFailure ? DescribeLinkFailure(reason) : reason);
}

void InstrumentSession::End(std::optional<std::string> failure)
{
    // The first ending stands: a deadline that fires after a failure can't turn it into success.
    if (ended_)
        return;
    ended_ = true;
    failure_ = std::move(failure);
    if (quit_)
        quit_();
}
