// Reading the grade table from the instrument and writing it back: the
// window lends the transfer its grid rows, its status line and the hidden
// lists that mirror the progress.
#include "app/Unit1.h"
#include "app/WarningBox.h"
#include "grades/GradeTransfer.h"
#include "state/SharedState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class WindowTransferSide : public GradeTransferSide {
public:
    explicit WindowTransferSide(TForm1& form) : form_(form) {}

    GradeRecord Row(int row) const override { return form_.GradeRow(row); }
    void SetRow(int row, const GradeRecord& record) override { form_.SetGradeRow(row, record); }
    // Every start and end of a transfer shows here.
    void ShowStatus(const QString& text) override
    {
        form_.Label58->setText(text);
        form_.ShowTransferState();
    }

    void DownloadStarted() override
    {
        QPalette palette = form_.StringGrid1->palette();
        palette.setColor(QPalette::Text, Qt::black);
        form_.StringGrid1->setPalette(palette);
    }

    void UploadStaged(std::span<const GradeRecord> rows) override
    {
        QStringList a, b, c;
        for (const GradeRecord& row : rows) {
            a.append(row.A);
            b.append(row.B);
            c.append(row.C);
        }
        form_.Memo3->setLines(a);
        form_.Memo5->setLines(b);
        form_.Memo6->setLines(c);
        form_.Memo4->clearLines();
        form_.Label57->setText(QString::number(rows.size()));
    }

    void RowSent(const QString& name) override
    {
        form_.Label57->setText(QString::number(name.size()));
        form_.Memo4->addLine(name);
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
    TForm1& form_;
};

void ShowRefusal(const TransferStart& start)
{
    if (start.Result == TransferStart::Refused)
        ShowWarning(start.Message);
}

} // namespace

void TForm1::buildTransfer()
{
    transferSide_ = std::make_unique<WindowTransferSide>(*this);
    gradeTransfer_ = std::make_unique<GradeTransfer>(*transferSide_);
}

void TForm1::btInpClick(QObject*)
{
    const TransferStart start = gradeTransfer_->StartDownload();
    // The download replaces the rows: what was typed before is given up.
    if (start.Result == TransferStart::Started)
        gradeTableUnsaved_ = false;
    ShowRefusal(start);
}

void TForm1::sbtLoadClick(QObject*)
{
    const TransferStart start = gradeTransfer_->StartUpload(edIdP->text(), &AskWarning);
    if (start.Result == TransferStart::Started)
        gradeTableUnsaved_ = false;
    ShowRefusal(start);
}

void TForm1::UploadStep()
{
    gradeTransfer_->UploadStep();
}

void TForm1::DownloadStep()
{
    gradeTransfer_->DownloadStep();
}

void TForm1::HandleGradeReply()
{
    gradeTransfer_->HandleGradeReply(std::span(SharedState.RxBuffer).first<GradeReplyLength>(),
                                     SharedState.RxSequence);
}

void TForm1::onStopTransferClicked(QObject*)
{
    gradeTransfer_->Cancel();
    ShowTransferState();
}

void TForm1::ShowTransferState()
{
    const bool running = SharedState.UploadActive || SharedState.DownloadActive;
    stopTransferButton->setVisible(running);
    const QString hint = QString::fromUtf8(TransferWaitsForPortText);
    const bool portOpen = SharedState.PortHandle != nullptr && SharedState.PortHandle != INVALID_HANDLE_VALUE;
    if (running && !portOpen) {
        Label58->setToolTip(hint);
        StatusBar1->setPanelText(0, hint);
    } else if (Label58->toolTip() == hint) {
        Label58->setToolTip(QString());
        if (StatusBar1->panelText(0) == hint)
            StatusBar1->setPanelText(0, QString());
    }
}
