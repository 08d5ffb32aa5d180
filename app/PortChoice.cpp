// Which port the user opens: the serial devices present, after the list's own
// names, and in plain words why a port would not open.
#include "app/Unit1.h"
#include "link/PortDiscovery.h"
#include "link/PortFailureReason.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <cstdio>

namespace {

// "COM1" to "COM15": the names the list starts with, always first.
constexpr int OwnPortItems = 8;

} // namespace

void TForm1::RefreshPortList()
{
    const QString typed = ComboBox1->currentText();
    while (ComboBox1->count() > OwnPortItems)
        ComboBox1->removeItem(ComboBox1->count() - 1);
    for (const SerialDevice& device : DiscoverSerialDevices(PortDiscoveryRoot)) {
        ComboBox1->addItem(QFile::decodeName(QByteArray::fromStdString(device.Path)));
        if (!device.Target.empty())
            ComboBox1->setItemData(ComboBox1->count() - 1, QFile::decodeName(QByteArray::fromStdString(device.Target)),
                                   Qt::ToolTipRole);
    }
    // What the user typed or picked stays, and stays marked in the list.
    if (const int index = ComboBox1->findText(typed); index >= 0)
        ComboBox1->setCurrentIndex(index);
    ComboBox1->setEditText(typed);
}

// The status panel keeps its short message; the reason and the remedy go to
// its tooltip and, for whoever started the program from a terminal, to
// standard error.
void TForm1::ExplainPortFailure(DWORD error)
{
    const std::string reason = PortFailureReason(QFile::encodeName(ComboBox1->currentText()).toStdString(), error);
    StatusBar1->panel(0)->setToolTip(QString::fromStdString(reason));
    std::fprintf(stderr, "vlagomer: %s\n", reason.c_str());
}
