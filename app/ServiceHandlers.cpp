// The service panels: line switches, raw send, file output switch.
#include "app/MainWindow.h"

#include "service/FileOutputSwitch.h"
#include "service/ModemLines.h"
#include "service/RawSend.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

void MainWindow::onDtrClicked(QObject*)
{
    SwitchDtr(link_, dtrBox->isChecked());
}

void MainWindow::onRtsClicked(QObject*)
{
    SwitchRts(link_, rtsBox->isChecked());
}

void MainWindow::onRawSendClicked(QObject*)
{
    SendRawText(link_, rawInput->text());
}

// Nothing is ever written into the received-data field; clearing it is all.
void MainWindow::onRawClearClicked(QObject*)
{
    rawReceivedList->clearLines();
}

void MainWindow::onFileOutputClicked(QObject*)
{
    const bool ticked = fileOutputBox->isChecked();
    fileNameCaption->setEnabled(ticked);
    fileNameLabel->setEnabled(ticked);
    statusBar->setPanelText(1, FileOutputStatusText(ticked));
}
