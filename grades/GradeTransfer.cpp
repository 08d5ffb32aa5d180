#include "grades/GradeTransfer.h"

#include "platform/Cp1251.h"
#include "platform/NumberText.h"
#include "protocol/CalibrationCommands.h"
#include "protocol/Frames.h"

#include <QStringList>

#include <algorithm>

namespace {

TransferStart Refusal(const QString& message)
{
    return {TransferStart::Refused, message};
}

double Coefficient(const QString& text)
{
    // The staged texts have passed FirstUnsendableCoefficient, so they convert here.
    return StrToFloat(text.toStdString());
}

// "Строка 5: коэффициент В \"0..42\" не число."
QString FaultWords(const CoefficientFault& fault)
{
    const char* const letters[] = {"А", "В", "С"};
    const QString letter = QString::fromUtf8(letters[fault.Column]);
    if (fault.NotANumber)
        return QStringLiteral("Строка %1: коэффициент %2 \"%3\" не число.").arg(fault.Row).arg(letter, fault.Text);
    return QStringLiteral("Строка %1: коэффициент %2 = %3 вне допустимого диапазона %4.")
        .arg(fault.Row)
        .arg(letter, fault.Text.trimmed(), RangeWords(ValueKind::Coefficient));
}

QString CoefficientText(float value)
{
    return QString::fromStdString(FormatFloat("###0.000", value));
}

} // namespace

GradeTransfer::GradeTransfer(GradeTransferSide& side, TransferLine line, const InstrumentStatus& instrument)
    : side_(side)
    , line_(std::move(line))
    , instrument_(instrument)
{
}

void GradeTransfer::Step()
{
    // Each start refuses while the other direction runs, so at most one of the two flags is set.
    if (uploadActive_)
        UploadStep();
    if (downloadActive_)
        DownloadStep();
}

std::vector<GradeTransfer::NumberedRow> GradeTransfer::NamedRows() const
{
    // The table's row number travels with the record because gaps close up in staging: named rows
    // 1, 3 and 7 are sent with indexes 0, 1 and 2, while messages still name 1, 3 and 7.
    std::vector<NumberedRow> rows;
    for (int row = 1; row <= TransferRowCount; ++row) {
        GradeRecord record = side_.Row(row);
        if (!record.Name.isEmpty()) // a name of blanks counts
            rows.push_back({row, std::move(record)});
    }
    return rows;
}

TransferStart GradeTransfer::StartUpload(const QString& enteredCode, const CutNamesAnswer& mayCutNames)
{
    enteredAccessCode_ = StrToIntDef(enteredCode.toStdString(), 0);
    if (downloadActive_)
        return Refusal(QString::fromUtf8(DownloadRunningText));
    // Before the first status frame the instrument has not told its code.
    if (!instrument_.Reported || enteredAccessCode_ != instrument_.AccessCode)
        return Refusal(QString::fromUtf8(WrongAccessCodeText));

    std::vector<NumberedRow> rows = NamedRows();
    // A text that does not convert could never be sent, the upload would
    // repeat its row for ever; one out of range the encoder would clamp.
    // Every one is told at once: the user mends them all before the next click.
    if (const std::vector<CoefficientFault> faults = UnsendableCoefficients(rows); !faults.empty()) {
        QStringList lines;
        for (const CoefficientFault& fault : faults)
            lines.append(FaultWords(fault));
        return Refusal(lines.join(QLatin1Char('\n')) + QStringLiteral(" Запись не начата."));
    }
    if (const std::vector<int> longNames = RowsWithLongNames(rows);
        !longNames.empty() && !(mayCutNames && mayCutNames(CutNamesQuestion(longNames))))
        return {TransferStart::Declined, {}};
    if (rows.empty())
        return {TransferStart::NothingToSend, {}};

    staged_.clear();
    for (NumberedRow& row : rows)
        staged_.push_back(std::move(row.Record));
    stagedCount_ = static_cast<int>(staged_.size());
    rowFrames_.clear();
    rowsWritten_ = 0;
    endPending_ = false;
    uploadOpening_ = line_.OpeningSequence();
    uploadActive_ = true;
    rowCounter_ = 0;
    side_.UploadStaged(staged_);
    side_.ShowStatus(QString::fromUtf8(TransferWaitText));
    return {};
}

TransferStart GradeTransfer::StartDownload(EmptyRows emptying)
{
    if (uploadActive_)
        return Refusal(QString::fromUtf8(UploadRunningText));
    // A reply still on its way belongs to a request of the download that
    // was running: it must not land in row 1.
    missed_ = (downloadActive_ && requestSequence_ != 0) || unansweredAtStop_;
    unansweredAtStop_ = false;
    emptyAtFirstReply_ = emptying == EmptyRows::AtFirstReply;
    if (!emptyAtFirstReply_)
        EmptyTransferRows();
    downloadActive_ = true;
    rowCounter_ = 0;
    requestSequence_ = 0;
    requestsForRow_ = 0;
    candidate_.clear();
    side_.ShowStatus(QString::fromUtf8(TransferWaitText));
    return {};
}

void GradeTransfer::UploadStep()
{
    // A port closed and opened again may lead to another instrument, or to
    // the same one after rows were lost.
    if (line_.OpeningSequence() != uploadOpening_) {
        PortClosed();
        return;
    }
    // The instrument may tell another access code than the one typed.
    if (enteredAccessCode_ != instrument_.AccessCode) {
        StopUpload(QString::fromUtf8(WrongAccessCodeText));
        return;
    }
    FrameBuffer& frame = *line_.Frame;
    const int index = rowCounter_;
    if (index < 0 || static_cast<std::size_t>(index) >= staged_.size()) {
        BuildGradeEndFrame(frame, static_cast<int>(staged_.size()));
        uploadActive_ = false;
        rowCounter_ = 0;
        staged_.clear();
        // Done once the frame is written: SendResult tells.
        endPending_ = true;
        const std::uint64_t sequence = line_.Send(std::span(frame).first<CommandFrameLength>(), StatusFrameLength);
        if (endPending_)
            endFrame_ = sequence;
        return;
    }
    const GradeRecord& row = staged_[static_cast<std::size_t>(index)];
    const double a = Coefficient(row.A);
    const double b = Coefficient(row.B);
    const double c = Coefficient(row.C);
    BuildGradeRowFrame(frame, index, a, b, c, TextToCp1251(row.Name));
    rowCounter_ = index + 1;
    side_.RowSent(row.Name);
    const std::uint64_t sequence = line_.Send(std::span(frame).first<GradeRowFrameLength>(), StatusFrameLength);
    if (uploadActive_) // else its write failed at once
        rowFrames_.insert(sequence);
}

void GradeTransfer::DownloadStep()
{
    if (requestsForRow_ >= MaxRowRequests) {
        const bool late = line_.BytesWithoutReply && line_.BytesWithoutReply();
        StopDownload(QString::fromUtf8(late ? RowAnsweredLateText : RowUnansweredText)
                         .arg(rowCounter_ + 1)
                         .arg(rowCounter_));
        return;
    }
    // Unanswered in this opening: its answer may still come. One sent
    // before the port was closed is answered, if at all, on a line no
    // longer read.
    if (requestSequence_ > line_.OpeningSequence())
        missed_ = true;
    ++requestsForRow_;
    BuildRowRequestFrame(*line_.Frame, rowCounter_);
    line_.DiscardInput();
    previousRequest_ = latestRequest_;
    requestSequence_ = line_.Send(std::span(*line_.Frame).first<CommandFrameLength>(), GradeReplyLength);
    latestRequest_ = requestSequence_;
}

void GradeTransfer::HandleGradeReply(std::span<const std::uint8_t, GradeReplyLength> reply, std::uint64_t sequence)
{
    if (!downloadActive_ || requestSequence_ == 0 || sequence != requestSequence_)
        return;
    requestSequence_ = 0;
    if (missed_) {
        const bool confirmed = !candidate_.empty() && candidateRequest_ == previousRequest_
                               && std::equal(reply.begin(), reply.end(), candidate_.begin(), candidate_.end());
        if (!confirmed) {
            candidate_.assign(reply.begin(), reply.end());
            candidateRequest_ = sequence;
            return;
        }
    }
    candidate_.clear();
    requestsForRow_ = 0;
    if (emptyAtFirstReply_) {
        emptyAtFirstReply_ = false;
        EmptyTransferRows();
    }
    const GradeReply row = ReadGradeReply(reply.data());
    // The instrument tells its number of grades in every status frame; a
    // table that ends elsewhere was read out of step.
    const int index = rowCounter_;
    const int stored = instrument_.GradeCount;
    // A table longer than the grid ends where the grid does, as it always has.
    const bool countDisagrees = row.EndMarker ? stored > 0 && stored <= TransferRowCount && index != stored
                                                    && !(index == 0 && stored == 1)
                                              : stored > 0 && index >= stored;
    if (countDisagrees) {
        // Read out of step: the rows it filled may each hold another's answer.
        for (int filled = 1; filled <= rowCounter_; ++filled)
            side_.SetRow(filled, {});
        StopDownload(QString::fromUtf8(RowCountMismatchText).arg(stored).arg(0));
        return;
    }
    if (rowCounter_ < TransferRowCount)
        ++rowCounter_;
    if (row.EndMarker) {
        downloadActive_ = false;
        unansweredAtStop_ = false;
        rowCounter_ = 0;
        side_.ShowStatus(QString::fromUtf8(DownloadDoneText));
        return;
    }
    side_.ShowStatus(QString::fromUtf8(DownloadRowText) + QString::number(rowCounter_));
    side_.SetRow(rowCounter_,
                 {Cp1251ToText(row.Name1251), CoefficientText(row.A), CoefficientText(row.B), CoefficientText(row.C)});
}

void GradeTransfer::SendResult(std::uint64_t sequence, bool ok)
{
    // A frame sent before the port was last closed tells nothing of the
    // transfer: an upload has stopped at the close, a download waits for the
    // port or goes on at the new opening.
    if (sequence != 0 && sequence <= line_.OpeningSequence())
        return;
    const bool rowFrame = rowFrames_.erase(sequence) > 0;
    if (ok) {
        if (rowFrame)
            ++rowsWritten_;
        if (endPending_ && sequence == endFrame_) {
            endPending_ = false;
            side_.ShowStatus(QString::fromUtf8(UploadDoneText));
        }
        return;
    }
    // After the end frame has left, uploadActive_ is already false, so endPending_ is what marks
    // the upload as unfinished.
    if (uploadActive_ || endPending_)
        StopUpload(QString::fromUtf8(UploadSendFailedText).arg(rowsWritten_).arg(stagedCount_));
    else if (downloadActive_)
        StopDownload(QString::fromUtf8(DownloadSendFailedText).arg(rowCounter_));
}

bool GradeTransfer::Cancel()
{
    if (downloadActive_) {
        StopDownload(QString::fromUtf8(DownloadCancelledText).arg(rowCounter_));
        return true;
    }
    if (uploadActive_) {
        StopUpload(QString::fromUtf8(UploadCancelledText).arg(rowsWritten_).arg(stagedCount_));
        return true;
    }
    return false;
}

void GradeTransfer::PortClosed()
{
    if (uploadActive_ || endPending_)
        StopUpload(QString::fromUtf8(UploadPortClosedText).arg(rowsWritten_).arg(stagedCount_));
}

void GradeTransfer::EmptyTransferRows()
{
    side_.DownloadStarted();
    for (int row = 1; row <= TransferRowCount; ++row)
        side_.SetRow(row, {});
}

void GradeTransfer::StopDownload(const QString& text)
{
    unansweredAtStop_ = requestSequence_ != 0;
    emptyAtFirstReply_ = false;
    downloadActive_ = false;
    rowCounter_ = 0;
    requestSequence_ = 0;
    requestsForRow_ = 0;
    side_.ShowStatus(text);
    side_.TransferCut(text);
}

void GradeTransfer::StopUpload(const QString& text)
{
    uploadActive_ = false;
    rowCounter_ = 0;
    staged_.clear();
    rowFrames_.clear();
    endPending_ = false;
    side_.ShowStatus(text);
    side_.TransferCut(text);
}
