// Port control, the exchange tick, the routines the serial workers hand to
// this thread, and closing the port at shutdown.
#include "state/SharedState.h"
#include "app/Unit1.h"
#include "app/ExceptionDisplay.h"
#include "link/HandOverRoutines.h"
#include "link/PortControl.h"
#include "link/PortPresence.h"
#include "link/PortReturnWatch.h"
#include "platform/Thread.h"
#include "platform/WinSerial.h"
#include "protocol/ExchangeScheduler.h"
#include "protocol/Frames.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

void TForm1::SpeedButton1Click(QObject*)
{
    if (SpeedButton1->isChecked()) {
        const QString failure = OpenPort(ComboBox1->currentText());
        const DWORD openError = GetLastError();
        if (SharedState.PortHandle == INVALID_HANDLE_VALUE)
            SpeedButton1->setChecked(false);
        if (!SharedState.PortOpenOk) {
            StatusBar1->setPanelText(0, failure);
            ExplainPortFailure(openError);
            return;
        }
        StatusBar1->panel(0)->setToolTip(QString());
        ComboBox1->setEnabled(false);
        ComboBox2->setEnabled(false);
        for (QWidget* control : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(CheckBox1),
                                 static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(btInpA),
                                 static_cast<QWidget*>(btInpAll), static_cast<QWidget*>(sbtLoad)})
            control->setEnabled(true);
        SpeedButton1->setText(QStringLiteral("Закрыть порт"));
        // Whatever interval the ticks last had, they start again at 250 ms.
        Timer1->start(TickInterval);
        ShowTransferState();
        portReturnWatch->Watch(ComboBox1->currentText());
    } else {
        portReturnWatch->Stop();
        ClosePort();
        SpeedButton1->setText(QStringLiteral("Открыть порт"));
        StatusBar1->setPanelText(0, QString());
        StatusBar1->panel(0)->setToolTip(QString());
        ComboBox1->setEnabled(true);
        btInpA->setEnabled(false);
        btInpAll->setEnabled(false);
        Timer1->stop();
        sbtLoad->setEnabled(false);
        ShowTransferState();
        ShowReadingsStale(true);
    }
}

void TForm1::PortReopened()
{
    StatusBar1->panel(0)->setToolTip(
        QStringLiteral("Устройство порта %1 пропадало и появилось снова: порт открыт заново")
            .arg(ComboBox1->currentText()));
    Timer1->start(TickInterval);
}

void TForm1::Timer1Timer(QObject*)
{
    const TransferSteps steps{[this] { UploadStep(); }, [this] { DownloadStep(); }};
    const std::optional<QString> linkText = ExchangeTick(steps);
    if (linkText) {
        lb_connect->setText(*linkText);
        if (*linkText == QString::fromUtf8(NoLinkText)) {
            ShowReadingsStale(true);
            if (PortKnownGone(SharedState.PortHandle))
                portReturnWatch->PortGone();
        }
    }
    // The device is gone and both messages stand: the ticks rest until work
    // is staged or the port is closed.
    if (ExchangeMayRest(linkText)) {
        Timer1->stop();
        resting_ = true;
    }
}

void TForm1::Timer1Fired()
{
    if (Timer1->interval() == SparseTickInterval)
        PassSkippedWorkTick();
    resting_ = false;
    // The timer fires once: the next tick is timed from the end of this one,
    // however late it came, also when the tick fails.
    const auto next = qScopeGuard([this] {
        if (!resting_)
            Timer1->start(IntervalAfterTick());
    });
    Timer1Timer(Timer1);
}

void TForm1::WakeExchangeForWork()
{
    const bool portOpen = SharedState.PortHandle != nullptr && SharedState.PortHandle != INVALID_HANDLE_VALUE;
    if (!ExchangeWorkWaiting() || !portOpen || !SpeedButton1->isChecked())
        return;
    if (!Timer1->isActive()) {
        Timer1->start(TickInterval);
        return;
    }
    // The work tick skipped for want of work comes back at its own time.
    if (const int remaining = Timer1->remainingTime();
        Timer1->interval() == SparseTickInterval && remaining > TickInterval)
        Timer1->start(remaining - TickInterval);
}

void TForm1::HandleReply()
{
    SharedState.LinkCounter = 5;
    if (SharedState.RxLength == GradeReplyLength) {
        HandleGradeReply();
        return;
    }
    DecodeStatusFrame();
}

void TForm1::ShowSendResult()
{
    StatusBar1->setPanelText(0, SharedState.TxOk ? QStringLiteral(" ") : QStringLiteral("Ошибка передачи"));
    gradeTransfer_->SendResult(SharedState.TxSequence, SharedState.TxOk != 0);
}

void TForm1::FormClose(QObject*)
{
    // Asks the workers to stop and closes the port; does not wait for them.
    portReturnWatch->Stop();
    ClosePort();
}

void TForm1::InstallLinkHandOvers()
{
    portReturnWatch = new PortReturnWatch([this] { RunHandler([this] { PortReopened(); }); }, this);
    LinkHandOvers.HandleReply = [this] { HandleReply(); };
    LinkHandOvers.ShowSendResult = [this] { ShowSendResult(); };
    // Work is staged by handlers, which run on this thread: before it sleeps
    // again, resting or skipped ticks are woken for it.
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { WakeExchangeForWork(); });
}

void TForm1::EndLink()
{
    // The window goes: no worker may reach it afterwards. Closing the port
    // wakes the receive worker, so waiting for the workers is short.
    portReturnWatch->Stop();
    ClosePort();
    TThread::EndAll();
    LinkHandOvers = {};
}
