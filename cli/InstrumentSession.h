#pragma once
// A conversation with the instrument without a window, on the window's own
// link and protocol code: the port opened and configured by the port
// control, the 250 ms exchange tick, every reply handed to this thread by the
// receive worker. One session at a time, on the thread that runs the
// QCoreApplication.
#include "cli/Messages.h"
#include "grades/GradeTransfer.h"
#include "link/ExchangeScheduler.h"
#include "link/SerialLink.h"
#include "protocol/Frames.h"
#include "protocol/InstrumentStatus.h"
#include "protocol/StatusReadings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

class InstrumentSession {
public:
    // Its failures are told in `language`.
    explicit InstrumentSession(MessageLanguage language);
    ~InstrumentSession(); // closes the port and waits for the workers
    InstrumentSession(const InstrumentSession&) = delete;
    InstrumentSession& operator=(const InstrumentSession&) = delete;

    // Opens the port; on failure, one line naming the cause.
    std::optional<std::string> Open(const std::string& port);

    // How a grade transfer reaches this session's line, and what the
    // instrument has told; the transfer runs in the work ticks once set.
    TransferLine Line();
    const InstrumentStatus& Instrument() const { return instrument_; }
    void SetTransfer(GradeTransfer& transfer);

    // Run on this thread: every status frame (after Instrument has taken its
    // access code), every grade reply with the number of its request, every
    // frame written.
    std::function<void(StatusBytes)> OnStatus;
    std::function<void(std::span<const std::uint8_t, GradeReplyLength>, std::uint64_t sequence)> OnGradeReply;
    std::function<void()> OnFrameWritten;
    // How a failure of the line or the instrument (no answer, a write that
    // failed) is told, given its reason; unset, the reason alone.
    std::function<std::string(const std::string& reason)> DescribeLinkFailure;

    // Runs the exchange until Finish or Fail; a time limit that passes ends
    // it as Finish does. Ctrl+C or a termination request ends it with
    // `interrupted` as the failure, or as Finish when that is empty. The
    // failure comes back, or nothing on success. Fails on its own when the
    // instrument has not answered for 3 s or a frame could not be written.
    std::optional<std::string> Run(std::optional<std::chrono::milliseconds> limit, const std::string& interrupted);
    // Why no reply came: none at all, or bytes that came too late to be one.
    std::string NoReplyReason() const;
    void Finish();
    void Fail(const std::string& message);

private:
    template <class Body>
    void Guarded(Body&& body);
    void HandleReply(const ReceivedReply& reply);
    void TakeReply(const ReceivedReply& reply);
    void ShowSendResult(bool ok);
    void Tick();
    void FailLink(const std::string& reason);
    void End(std::optional<std::string> failure);

    Messages say_;
    SerialLink link_;
    InstrumentStatus instrument_;
    ExchangeScheduler exchange_{link_, instrument_};
    std::function<void()> quit_;
    std::string interrupted_;
    std::optional<std::string> failure_;
    bool ended_ = false;
};
