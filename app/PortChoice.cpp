// Which port the user opens: the serial devices present, after the list's own
// names, and in plain words why a port would not open.
#include "app/MainWindow.h"
#include "link/PortDiscovery.h"
#include "link/PortFailureReason.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <cstdio>

namespace {

// "COM1" to "COM15": the names the list starts with, always first.
constexpr int OwnPortItems = 8;

} // namespace

void MainWindow::refreshPortList()
{
    const QString typed = portNameBox->currentText();
    while (portNameBox->count() > OwnPortItems)
        portNameBox->removeItem(portNameBox->count() - 1);
    for (const SerialDevice& device : DiscoverSerialDevices(portDiscoveryRoot)) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(device.Path));
        if (device.Description.empty()) {
            portNameBox->addItem(path);
        } else {
            // What the adapter is, with the port's name: "USB-SERIAL CH340 (COM5)".
            const QString description = QString::fromStdString(device.Description);
            portNameBox->addItem(description.contains(path) ? description : description + QStringLiteral(" (%1)").arg(path),
                                 path);
        }
        if (!device.Target.empty())
            portNameBox->setItemData(portNameBox->count() - 1, QFile::decodeName(QByteArray::fromStdString(device.Target)),
                                   Qt::ToolTipRole);
    }
    // What the user typed or picked stays, and stays marked in the list.
    if (const int index = portNameBox->findText(typed); index >= 0)
        portNameBox->setCurrentIndex(index);
    portNameBox->setEditText(typed);
}

void MainWindow::offerFoundAdapter()
{
    // "COM1", the first of the list's own names, never exists on Linux.
    if (!choices_.Port().isEmpty())
        return;
    const std::vector<SerialDevice> devices = DiscoverSerialDevices(portDiscoveryRoot);
    const auto adapter = std::find_if(devices.begin(), devices.end(), [](const SerialDevice& device) { return device.UsbAdapter; });
    if (adapter != devices.end())
        portNameBox->setCurrentText(QFile::decodeName(QByteArray::fromStdString(adapter->Path)));
}

QString MainWindow::chosenPortName() const
{
    const QString shown = portNameBox->currentText();
    if (const int index = portNameBox->findText(shown); index >= 0)
        if (const QVariant name = portNameBox->itemData(index); name.isValid())
            return name.toString();
    return shown;
}

// The status panel keeps its short message; the reason and the remedy go to
// its tooltip and, for whoever started the program from a terminal, to
// standard error.
void MainWindow::explainPortFailure(DWORD error)
{
    const std::string reason = PortFailureReason(QFile::encodeName(chosenPortName()).toStdString(), error);
    statusBar->panel(0)->setToolTip(QString::fromStdString(reason));
    std::fprintf(stderr, "vlagomer: %s\n", reason.c_str());
}
