// Reading the grade table from the instrument and writing it back: the
// window lends the transfer its grid rows, its status line and the hidden
// lists that mirror the progress.
#include "app/MainWindow.h"
#include "app/WarningBox.h"
#include "grades/GradeTransfer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class WindowTransferSide : public GradeTransferSide {
public:
    explicit WindowTransferSide(MainWindow& form) : form_(form) {}

    GradeRecord Row(int row) const override { return form_.gradeRow(row); }
    void SetRow(int row, const GradeRecord& record) override { form_.setGradeRow(row, record); }
    // Every start and end of a transfer shows here.
    void ShowStatus(const QString& text) override
    {
        form_.showGradeStatus(text);
        form_.showTransferState();
    }

    void DownloadStarted() override
    {
        form_.showGridFile(QString());
        QPalette palette = form_.gradeGrid->palette();
        palette.setColor(QPalette::Text, Qt::black);
        form_.gradeGrid->setPalette(palette);
    }

    void UploadStaged(std::span<const GradeRecord> rows) override
    {
        QStringList a, b, c;
        for (const GradeRecord& row : rows) {
            a.append(row.A);
            b.append(row.B);
            c.append(row.C);
        }
        form_.coefAList->setLines(a);
        form_.coefBList->setLines(b);
        form_.coefCList->setLines(c);
        form_.gradeNameList->clearLines();
        form_.spareLabel->setText(QString::number(rows.size()));
    }

    void RowSent(const QString& name) override
    {
        form_.spareLabel->setText(QString::number(name.size()));
        form_.gradeNameList->addLine(name);
    }

    // An upload refused for the instrument it meets says so as the click's
    // refusal does; the box comes after the tick that found it, so the ticks
    // go on meanwhile.
    void TransferCut(const QString& text) override
    {
        if (text == QString::fromUtf8(WrongAccessCodeText))
            QTimer::singleShot(0, &form_, [text] { ShowWarning(text); });
    }

private:
    MainWindow& form_;
};

void ShowRefusal(const TransferStart& start)
{
    if (start.Result == TransferStart::Refused)
        ShowWarning(start.Message);
}

} // namespace

void MainWindow::buildTransfer()
{
    transferSide_ = std::make_unique<WindowTransferSide>(*this);
    const TransferLine line{[this] { link_.DiscardInput(); },
                            [this](std::span<const std::uint8_t> frame, std::uint32_t expectedReply) {
                                return link_.Send(frame, expectedReply);
                            },
                            [this] { return link_.OpeningSequence(); }, &exchange_.CommandFrame(),
                            [this] { return link_.BytesWithoutReply(); }};
    gradeTransfer_ = std::make_unique<GradeTransfer>(*transferSide_, line, instrument_);
    exchange_.SetTransferSteps({[this] { return gradeTransfer_->Running(); }, [this] { gradeTransfer_->Step(); }});
}

void MainWindow::onReadFromInstrumentClicked(QObject*)
{
    if (!mayReplaceGradeTable())
        return;
    // With the port closed the download may never get an answer, or be
    // stopped before one: the rows stay until its first reply.
    const TransferStart start = gradeTransfer_->StartDownload(link_.IsOpen() ? GradeTransfer::EmptyRows::AtStart
                                                                             : GradeTransfer::EmptyRows::AtFirstReply);
    // The download replaces the rows: what was typed before is given up.
    if (start.Result == TransferStart::Started)
        gradeTableUnsaved_ = false;
    ShowRefusal(start);
}

void MainWindow::onWriteToInstrumentClicked(QObject*)
{
    const TransferStart start = gradeTransfer_->StartUpload(accessCodeInput->text(), &AskWarning);
    if (start.Result == TransferStart::Started) {
        gradeTableUnsaved_ = false;
        statusBar->showMessage(QString());
    }
    ShowRefusal(start);
}

void MainWindow::handleGradeReply(const ReceivedReply& reply)
{
    gradeTransfer_->HandleGradeReply(std::span(reply.Bytes).first<GradeReplyLength>(), reply.Sequence);
}

void MainWindow::onStopTransferClicked(QObject*)
{
    gradeTransfer_->Cancel();
    showTransferState();
}

void MainWindow::showGradeStatus(const QString& text)
{
    gradeStatusLine->setText(text);
    constexpr int captionTop = 232;
    constexpr int gap = 8;
    const int top = qMax(captionTop, gradeStatusLine->geometry().bottom() + 1 + gap);
    accessCodeCaption->move(accessCodeCaption->x(), top);
    accessCodeInput->move(accessCodeInput->x(), top + accessCodeCaption->height());
}

void MainWindow::showTransferState()
{
    const bool running = gradeTransfer_->Running();
    stopTransferButton->setVisible(running);
    const QString hint = QString::fromUtf8(TransferWaitsForPortText);
    if (running && !link_.IsOpen()) {
        gradeStatusLine->setToolTip(hint);
        statusBar->setPanelText(0, hint);
    } else if (gradeStatusLine->toolTip() == hint) {
        gradeStatusLine->setToolTip(QString());
        if (statusBar->panelText(0) == hint)
            statusBar->setPanelText(0, QString());
    }
}
