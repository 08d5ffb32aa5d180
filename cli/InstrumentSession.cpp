#include "cli/InstrumentSession.h"

#include "link/HandOverRoutines.h"
#include "link/PortControl.h"
#include "link/PortFailureReason.h"
#include "platform/Thread.h"
#include "platform/WinSerial.h"
#include "state/SharedState.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RequestStop(int)
{
    stopRequested.store(true);
}

// The exchange tick notices the request: no work in the handler itself.
void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

InstrumentSession::InstrumentSession(TransferSteps steps) : steps_(std::move(steps))
{
    if (!steps_.UploadStep)
        steps_.UploadStep = [] {};
    if (!steps_.DownloadStep)
        steps_.DownloadStep = [] {};
    LinkHandOvers.HandleReply = [this] { HandleReply(); };
    LinkHandOvers.ShowSendResult = [this] { ShowSendResult(); };
}

InstrumentSession::~InstrumentSession()
{
    // Closing the port wakes the receive worker, so the wait is short.
    ClosePort();
    TThread::EndAll();
    LinkHandOvers = {};
}

std::optional<std::string> InstrumentSession::Open(const std::string& port)
{
    OpenPort(QFile::decodeName(QByteArray::fromStdString(port)));
    if (SharedState.PortOpenOk)
        return std::nullopt;
    return "cannot open " + port + ": " + PortFailureReason(port, GetLastError());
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

void InstrumentSession::HandleReply()
{
    Guarded([this] { TakeReply(); });
}

void InstrumentSession::TakeReply()
{
    SharedState.LinkCounter = 5;
    if (SharedState.RxLength == GradeReplyLength) {
        if (OnGradeReply)
            OnGradeReply(std::span<const std::uint8_t, GradeReplyLength>(SharedState.RxBuffer.data(), GradeReplyLength));
        return;
    }
    const StatusBytes frame(SharedState.RxBuffer.data(), StatusFrameLength);
    SharedState.DeviceAccessCode = RawReading(frame, Reading::AccessCode);
    SharedState.StatusFrameDecoded = 1;
    if (OnStatus)
        OnStatus(frame);
}

void InstrumentSession::ShowSendResult()
{
    if (!SharedState.TxOk) {
        Fail("writing to the port failed; the adapter may have been unplugged");
        return;
    }
    if (OnFrameWritten)
        Guarded(OnFrameWritten);
}

void InstrumentSession::Tick()
{
    if (stopRequested.load()) {
        End(interrupted_.empty() ? std::nullopt : std::optional(interrupted_));
        return;
    }
    Guarded([this] {
        if (const std::optional<QString> linkText = ExchangeTick(steps_); linkText && !linkText->isEmpty())
            Fail(NoAnswerText);
    });
}

std::optional<std::string> InstrumentSession::Run(std::optional<std::chrono::milliseconds> limit,
                                                  const std::string& interrupted)
{
    interrupted_ = interrupted;
    CatchStopSignals();
    QEventLoop loop;
    quit_ = [&loop] { loop.quit(); };
    // One tick at a time, each timed from the end of the one before: a late
    // tick is never followed by one that catches up.
    QTimer ticks;
    ticks.setSingleShot(true);
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(TickInterval);
    QObject::connect(&ticks, &QTimer::timeout, [this, &ticks] {
        Tick();
        if (!ended_)
            ticks.start();
    });
    ticks.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [this] { Finish(); });
    if (limit)
        deadline.start(*limit);
    if (!ended_)
        loop.exec();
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

void InstrumentSession::End(std::optional<std::string> failure)
{
    if (ended_)
        return;
    ended_ = true;
    failure_ = std::move(failure);
    if (quit_)
        quit_();
}
