// Port control, the exchange tick, the routines the serial workers hand to
// this thread, and closing the port at shutdown.
#include "app/MainWindow.h"
#include "app/ExceptionDisplay.h"
#include "app/RecordPage.h"
#include "link/PortPresence.h"
#include "link/PortReturnWatch.h"
#include "platform/Thread.h"
#include "platform/WinSerial.h"
#include "protocol/Frames.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

void MainWindow::onPortButtonClicked(QObject*)
{
    if (portButton->isChecked()) {
        const QString portName = chosenPortName();
        const QString failure = link_.Open(portName);
        const DWORD openError = GetLastError();
        if (link_.Handle() == INVALID_HANDLE_VALUE)
            portButton->setChecked(false);
        if (!link_.OpenOk()) {
            statusBar->setPanelText(0, failure);
            explainPortFailure(openError);
            // The reason, which the panel's tooltip holds, where the user looks.
            portNoticeLine->setText(statusBar->panel(0)->toolTip());
            return;
        }
        statusBar->panel(0)->setToolTip(QString());
        portNoticeLine->clear();
        choices_.SetPort(portName);
        portNameBox->setEnabled(false);
        baudRateBox->setEnabled(false);
        for (QWidget* control : {static_cast<QWidget*>(rawSendButton), static_cast<QWidget*>(dtrBox),
                                 static_cast<QWidget*>(rtsBox), static_cast<QWidget*>(writeCoefAButton),
                                 static_cast<QWidget*>(writeAllButton), static_cast<QWidget*>(writeToInstrumentButton)})
            control->setEnabled(true);
        portButton->setText(QStringLiteral("Закрыть &порт"));
        // Whatever interval the ticks last had, they start again at 250 ms.
        startTicks();
        showTransferState();
        portReturnWatch->Watch(portName);
    } else {
        portReturnWatch->Stop();
        link_.Close();
        gradeTransfer_->PortClosed();
        portButton->setText(QStringLiteral("Открыть &порт"));
        statusBar->setPanelText(0, QString());
        statusBar->panel(0)->setToolTip(QString());
        portNoticeLine->clear();
        portNameBox->setEnabled(true);
        writeCoefAButton->setEnabled(false);
        writeAllButton->setEnabled(false);
        exchangeTimer->stop();
        writeToInstrumentButton->setEnabled(false);
        showTransferState();
        showReadingsStale(true);
    }
}

void MainWindow::onPortReopened()
{
    const QString notice =
        QStringLiteral("Устройство порта %1 пропадало и появилось снова: порт открыт заново").arg(chosenPortName());
    statusBar->panel(0)->setToolTip(notice);
    portNoticeLine->setText(notice);
    QTimer::singleShot(ReopenNoticeMs, portNoticeLine, [this, notice] {
        if (portNoticeLine->text() == notice)
            portNoticeLine->clear();
    });
    startTicks();
}

void MainWindow::startTicks()
{
    const TickSchedule::Clock::time_point now = TickSchedule::Clock::now();
    tickSchedule_.Start(now, std::chrono::milliseconds(ExchangeScheduler::TickInterval));
    exchangeTimer->start(tickSchedule_.Wait(now));
}

void MainWindow::onExchangeTick(QObject*)
{
    const TickOutcome outcome = exchange_.Tick();
    if (outcome != TickOutcome::Work) {
        const bool lost = outcome == TickOutcome::PollLinkLost;
        linkStatusLabel->setText(lost ? QString::fromUtf8(NoLinkText) : QString());
        if (lost) {
            showReadingsStale(true);
            if (link_.KnownGone())
                portReturnWatch->PortGone();
        }
    }
    // The device is gone and both messages stand: the ticks rest until work
    // is staged or the port is closed.
    if (exchange_.MayRest(outcome)) {
        exchangeTimer->stop();
        resting_ = true;
    }
}

void MainWindow::onExchangeTimer()
{
    if (tickSchedule_.Pending() == std::chrono::milliseconds(ExchangeScheduler::SparseTickInterval))
        exchange_.PassSkippedWorkTick();
    resting_ = false;
    // The timer fires once: the next tick is timed on the schedule, also when
    // the tick fails.
    const auto next = qScopeGuard([this] {
        if (resting_)
            return;
        const TickSchedule::Clock::time_point now = TickSchedule::Clock::now();
        tickSchedule_.Next(now, std::chrono::milliseconds(exchange_.IntervalAfterTick()));
        exchangeTimer->start(tickSchedule_.Wait(now));
    });
    onExchangeTick(exchangeTimer);
}

void MainWindow::wakeExchangeForWork()
{
    if (!exchange_.WorkWaiting() || !link_.IsOpen() || !portButton->isChecked())
        return;
    if (!exchangeTimer->isActive()) {
        startTicks();
        return;
    }
    // The work tick skipped for want of work comes back at its own time.
    const TickSchedule::Clock::time_point now = TickSchedule::Clock::now();
    constexpr std::chrono::milliseconds sparse(ExchangeScheduler::SparseTickInterval);
    constexpr std::chrono::milliseconds tick(ExchangeScheduler::TickInterval);
    if (tickSchedule_.Pending() == sparse && tickSchedule_.BringForward(sparse - tick, now))
        exchangeTimer->start(tickSchedule_.Wait(now));
}

void MainWindow::handleReply(const ReceivedReply& reply)
{
    exchange_.ReplyCame();
    if (reply.IsGradeReply()) {
        handleGradeReply(reply);
        return;
    }
    showStatusFrame(reply.StatusFrame());
}

void MainWindow::showSendResult(std::uint64_t sequence, bool ok)
{
    statusBar->setPanelText(0, ok ? QStringLiteral(" ") : QStringLiteral("Ошибка передачи"));
    gradeTransfer_->SendResult(sequence, ok);
}

void MainWindow::onClose(QObject*)
{
    // A record still running is ended: the program's end is its end.
    recordPage->stopRecording();
    // Asks the workers to stop and closes the port; does not wait for them.
    portReturnWatch->Stop();
    link_.Close();
}

void MainWindow::installLinkHandOvers()
{
    portReturnWatch = new PortReturnWatch(link_, [this] { RunHandler([this] { onPortReopened(); }); }, this);
    link_.SetHandOvers({[this](const ReceivedReply& reply) { handleReply(reply); },
                        [this](std::uint64_t sequence, bool ok) { showSendResult(sequence, ok); }});
    // Work is staged by handlers, which run on this thread: before it sleeps
    // again, resting or skipped ticks are woken for it.
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { wakeExchangeForWork(); });
}

void MainWindow::endLink()
{
    // The window goes: no worker may reach it afterwards. Closing the port
    // wakes the receive worker, so waiting for the workers is short.
    portReturnWatch->Stop();
    link_.Close();
    TThread::EndAll();
    link_.SetHandOvers({});
}
