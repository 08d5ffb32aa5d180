// The port list: its own names first, then the serial devices present, looked
// up afresh each time the list drops down.
#include "app/tests/WindowTesting.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const QStringList OwnItems = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM15"};

// Gives the window a temporary directory as the root for its device look-up, so that the expected
// entries depend only on what each test plugs in.
class PortList : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        ASSERT_TRUE(machine.isValid());
        root = machine.path().toStdString();
        // Has to exist before Plug is called: an output stream creates a file but not its
        // directories.
        fs::create_directories(root / "dev/serial/by-id");
        form.portDiscoveryRoot = root;
    }

    void Plug(const std::string& device) { std::ofstream(root / "dev" / device); }

    // Opens the list by keyboard, copies its entries and closes it again, so that the next call is
    // a new drop-down with a new look-up.
    QStringList DroppedDownItems()
    {
        form.portNameBox->setFocus();
        PressKey(Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(form.portNameBox->view()->isVisible());
        QStringList items;
        for (int i = 0; i < form.portNameBox->count(); ++i)
            items << form.portNameBox->itemText(i);
        form.portNameBox->hidePopup();
        return items;
    }

    QTemporaryDir machine;
    fs::path root;
};

TEST_F(PortList, DevicesFollowTheOwnItemsAndAreLookedUpEachTimeTheListDropsDown)
{
    EXPECT_EQ(form.portNameBox->count(), OwnItems.size()) << "nothing is looked up before the list drops down";
    EXPECT_EQ(DroppedDownItems(), OwnItems);

    Plug("ttyUSB0");
    // The target is relative to the link's own directory: from dev/serial/by-id, two levels up is
    // dev, where ttyUSB0 lies.
    fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    const QStringList plugged{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "/dev/ttyUSB0"};
    EXPECT_EQ(DroppedDownItems(), OwnItems + plugged);
    // The own items fill indexes 0 to 7, so 8 is the first device, here the by-id name.
    EXPECT_EQ(form.portNameBox->itemData(8, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyUSB0"))
        << "the stable name tells which device it is";

    // Unplugged and another adapter plugged in.
    fs::remove_all(root / "dev");
    // Only dev comes back, without serial/by-id, so the look-up also has to manage when that
    // directory is absent.
    fs::create_directories(root / "dev");
    Plug("ttyACM0");
    EXPECT_EQ(DroppedDownItems(), OwnItems + QStringList{QStringLiteral("/dev/ttyACM0")});
}

TEST_F(PortList, WhatTheUserTypedOrPickedStaysThroughALookUp)
{
    Plug("ttyUSB1");
    form.portNameBox->setCurrentText(QStringLiteral("/dev/my-adapter"));
    DroppedDownItems();
    EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("/dev/my-adapter"));

    // The drop-down above has already added the device, so findText has an entry to find.
    form.portNameBox->setCurrentIndex(form.portNameBox->findText(QStringLiteral("/dev/ttyUSB1")));
    DroppedDownItems();
    EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(form.portNameBox->currentIndex(), 8);

    form.portNameBox->setCurrentIndex(0);
    DroppedDownItems();
    EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("COM1"));
}

} // namespace
