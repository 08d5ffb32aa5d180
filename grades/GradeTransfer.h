#pragma once
// Moving the grade table between its rows and the instrument.
//
// Upload: guarded by the access code the instrument reports; the named rows
// among rows 1 to 31 are staged, then each work tick sends one grade-row
// frame and, after the last, the end-of-upload frame with the count. No
// answer is awaited; a close of the port stops it, for the rows still to go
// would reach whatever instrument is opened next. Download: rows 1 to 31 are
// emptied, at the start or with the first reply, then each work tick asks
// for the row at RowCounter and each grade reply fills one row, until a
// reply carries the end marker, across a reopening of the port. Row 32 is
// never sent, emptied or filled.
//
// The staged rows are kept here, apart from any list the file operations
// use, so an upload sends exactly the rows it started with. One transfer runs
// at a time. User-interface thread only.
#include "grades/GradeRecord.h"
#include "grades/UploadCheck.h"
#include "protocol/FrameConstants.h"
#include "protocol/InstrumentStatus.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <vector>

// Rows 1 to this take part in a transfer.
constexpr int TransferRowCount = 31;

inline const char* const TransferWaitText = "Ждите конца загрузки";
inline const char* const UploadDoneText = "Загрузка закончена";
inline const char* const DownloadDoneText = "Загрузка окончена";
inline const char* const DownloadRowText = "Загрузка строки № ";
inline const char* const WrongAccessCodeText = "Неверный код доступа !";
inline const char* const UploadRunningText = "Идёт запись сортов во влагомер. Дождитесь её конца.";
inline const char* const DownloadRunningText = "Идёт чтение сортов из влагомера. Дождитесь его конца.";
// How a transfer that stopped before its end tells so; the numbers are filled in.
inline const char* const RowUnansweredText = "Прибор не ответил на запрос строки № %1: чтение прервано, считано строк: %2";
inline const char* const RowAnsweredLateText =
    "Ответ прибора на запрос строки № %1 пришёл слишком поздно: чтение прервано, считано строк: %2";
inline const char* const DownloadSendFailedText = "Ошибка передачи: чтение прервано, считано строк: %1";
inline const char* const UploadSendFailedText = "Ошибка передачи: запись прервана, передано строк: %1 из %2";
inline const char* const TransferWaitsForPortText = "Порт закрыт: обмен начнётся после открытия порта";
inline const char* const DownloadCancelledText = "Чтение прервано, считано строк: %1";
inline const char* const RowCountMismatchText =
    "Считанные строки не сходятся с числом сортов в приборе (%1): чтение прервано, считано строк: %2";
inline const char* const UploadCancelledText = "Запись прервана, передано строк: %1 из %2";
inline const char* const UploadPortClosedText = "Порт закрывался: запись прервана, передано строк: %1 из %2";

// Requests for one row, one each 500 ms, before the download gives up: 10 s.
constexpr int MaxRowRequests = 20;

// Where a transfer reads and fills rows and shows how it goes: the window's
// grid and labels, or plain data for a caller without a window.
class GradeTransferSide {
public:
    virtual ~GradeTransferSide() = default;

    // Rows 1 to TransferRowCount.
    virtual GradeRecord Row(int row) const = 0;
    virtual void SetRow(int row, const GradeRecord& record) = 0;
    // The progress line: TransferWaitText, "Загрузка строки № n", the end texts.
    virtual void ShowStatus(const QString& text) = 0;

    // Progress the window mirrors in its hidden controls.
    virtual void DownloadStarted() {}                           // rows 1 to 31 are about to be emptied
    virtual void UploadStaged(std::span<const GradeRecord>) {} // the rows the upload will send
    virtual void RowSent(const QString& /*name*/) {}            // one grade-row frame is leaving
    // The transfer stopped before its end, for the reason shown (after
    // ShowStatus with the same text); rows read so far stay.
    virtual void TransferCut(const QString& /*text*/) {}
};

// How frames reach the line.
struct TransferLine {
    std::function<void()> DiscardInput; // unread input is dropped
    // A frame leaves, whose answer is `expectedReply` bytes; returns its
    // number, which its reply and its send result carry.
    std::function<std::uint64_t(std::span<const std::uint8_t> frame, std::uint32_t expectedReply)> Send;
    // Frames numbered up to this were sent before the port was last opened.
    std::function<std::uint64_t()> OpeningSequence;
    // Where the frames are built, shared with the staged commands: what a
    // frame does not write keeps what the one before left there.
    FrameBuffer* Frame = nullptr;
    // Bytes came since the last reply and made none: the instrument answers,
    // too late. Unset: the line does not tell.
    std::function<bool()> BytesWithoutReply;
};

struct TransferStart {
    enum Outcome {
        Started,
        NothingToSend, // no named row: nothing changed
        Refused,       // Message says why; nothing changed
        Declined,      // the user would not have names cut: nothing changed
    };
    Outcome Result = Started;
    QString Message;
};

class GradeTransfer {
public:
    // `instrument` tells the access code the instrument reports; it outlives
    // the transfer.
    GradeTransfer(GradeTransferSide& side, TransferLine line, const InstrumentStatus& instrument);

    // The upload click. enteredCode is the typed access code; a text that is
    // not an integer counts as 0. Refused while a download runs, when no
    // status frame has been decoded yet, when the code differs from the one
    // the instrument reports, or when a coefficient text of a row it would
    // stage is not a number or lies outside what the instrument holds.
    // Names longer than a frame carries are cut only when mayCutNames,
    // asked the question, says yes; without it they are not. Clicked again
    // during an upload it starts over.
    using CutNamesAnswer = std::function<bool(const QString& question)>;
    TransferStart StartUpload(const QString& enteredCode, const CutNamesAnswer& mayCutNames = {});

    // The download click. Refused while an upload runs; clicked again during
    // a download it starts over from the first row.
    // Rows 1 to 31 are emptied at the start, or only once the first reply
    // comes, so that a download that gets none leaves them as they were.
    enum class EmptyRows { AtStart, AtFirstReply };
    TransferStart StartDownload(EmptyRows emptying = EmptyRows::AtStart);

    // Run by the work tick while the flag of their direction is set. An
    // upload step stops the upload when the instrument reports another
    // access code than the one typed. A download step stops the download
    // when a row has been asked for MaxRowRequests times without an answer.
    void UploadStep();
    void DownloadStep();
    // The step of the transfer that runs.
    void Step();
    bool Uploading() const { return uploadActive_; }
    bool Downloading() const { return downloadActive_; }
    bool Running() const { return uploadActive_ || downloadActive_; }
    // The row an upload sends next (counted from 0), or the rows a download
    // has filled.
    int RowCounter() const { return rowCounter_; }

    // A grade reply to the frame numbered `sequence`. Taken only as the
    // answer to this download's latest row request, once. Once a request
    // of the download has gone unanswered, a reply may be the late answer
    // to the request before: a row is then taken only when two requests in
    // a row got the same answer. A row past the number of grades the
    // instrument reports, or the end before it, stops the download.
    void HandleGradeReply(std::span<const std::uint8_t, GradeReplyLength> reply, std::uint64_t sequence);

    // The outcome of writing the frame numbered `sequence`. A failed write
    // stops a running transfer; an upload ends with success only once its
    // end-of-upload frame has been written.
    void SendResult(std::uint64_t sequence, bool ok);

    // The user stops a running or waiting transfer. False when none runs.
    bool Cancel();

    // The port was closed: an upload stops with the rows written so far; it
    // is started again from its first row. A download waits for the port.
    void PortClosed();

    const std::vector<GradeRecord>& StagedRows() const { return staged_; }

private:
    using NumberedRow = NumberedGrade;
    std::vector<NumberedRow> NamedRows() const;
    void StopDownload(const QString& text);
    void EmptyTransferRows();
    void StopUpload(const QString& text);

    GradeTransferSide& side_;
    TransferLine line_;
    const InstrumentStatus& instrument_;
    bool uploadActive_ = false;
    bool downloadActive_ = false;
    int rowCounter_ = 0;
    std::vector<GradeRecord> staged_;
    // The access code typed for the upload, checked at every row.
    std::int32_t enteredAccessCode_ = 0;
    // The opening of the port the upload started on, as OpeningSequence
    // told it: its frames go to no other.
    std::uint64_t uploadOpening_ = 0;
    // The latest row request of this download whose reply is not yet in; 0
    // for none.
    std::uint64_t requestSequence_ = 0;
    int requestsForRow_ = 0;
    // The row request sent before the latest one.
    std::uint64_t latestRequest_ = 0;
    std::uint64_t previousRequest_ = 0;
    // A request of this download went unanswered, or one of the download
    // before it may still be answered.
    bool missed_ = false;
    bool unansweredAtStop_ = false;
    // The answer to a request for the row asked for now, waiting for the
    // next request to get the same.
    std::vector<std::uint8_t> candidate_;
    std::uint64_t candidateRequest_ = 0;
    // The rows wait for this download's first reply to be emptied.
    bool emptyAtFirstReply_ = false;
    // Upload: rows staged, row frames whose write has not yet ended, rows
    // written, and the end-of-upload frame until its write has ended.
    int stagedCount_ = 0;
    std::set<std::uint64_t> rowFrames_;
    int rowsWritten_ = 0;
    bool endPending_ = false;
    std::uint64_t endFrame_ = 0;
};
