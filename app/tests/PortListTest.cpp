// The port list: its own names first, then the serial devices present, looked
// up afresh each time the list drops down.
#include "app/tests/WindowTesting.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryDir>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The tests compare whole lists, so the order counts too. With eight names at indexes 0 to 7, the
// first device found lands at index 8.
const QStringList OwnItems = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM15"};

// Gives the window a temporary folder as the root for its device look-up, so what a test finds
// depends on the files it puts there, not on the machine running it.
class PortList : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        ASSERT_TRUE(machine.isValid());
        root = machine.path().toStdString();
        // This also makes dev, which Plug needs: a stream creates a file but not its folder, and a
        // failed open here would pass silently.
        fs::create_directories(root / "dev/serial/by-id");
        form.portDiscoveryRoot = root;
    }

    // An empty ordinary file stands in for the device node; the unnamed stream closes it at once.
    void Plug(const std::string& device) { std::ofstream(root / "dev" / device); }

    // Drops the list down from the keyboard, reads the items while it is open, then closes it so
    // that the next call drops it down, and looks up, again.
    QStringList DroppedDownItems()
    {
        form.portNameBox->setFocus();
        PressKey(Qt::Key_Down, Qt::AltModifier);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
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
    // The target is relative to the link's own folder: two levels up from dev/serial/by-id is dev,
    // so the link stays inside the temporary root.
    fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // The names expected carry no temporary root: they read as paths from /dev.
    const QStringList plugged{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "/dev/ttyUSB0"};
    EXPECT_EQ(DroppedDownItems(), OwnItems + plugged);
    EXPECT_EQ(form.portNameBox->itemData(8, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyUSB0"))
        << "the stable name tells which device it is";

    // Unplugged and another adapter plugged in.
    fs::remove_all(root / "dev");
    // Only dev comes back, so this look-up also runs without the serial/by-id folder.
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

    // findText succeeds only because the drop-down above has already added the device to the list.
    form.portNameBox->setCurrentIndex(form.portNameBox->findText(QStringLiteral("/dev/ttyUSB1")));
    DroppedDownItems();
    EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(form.portNameBox->currentIndex(), 8);

    form.portNameBox->setCurrentIndex(0);
    DroppedDownItems();
    EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("COM1"));
}

// The first start on Linux, nothing remembered: the box offers the first USB
// adapter found, not "COM1", which is never there; the list keeps its own
// names first and looks up the devices only when it drops down.
struct FirstStartRow {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* Name;
    std::vector<std::string> Nodes;
    // By-id name and the node it leads to.
    std::vector<std::pair<std::string, std::string>> ById;
    const char* Offered;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row's namespace;
// failures then show the row's name.
void PrintTo(const FirstStartRow& row, std::ostream* out) { *out << row.Name; }

class FirstStart : public PortList, public ::testing::WithParamInterface<FirstStartRow> {
protected:
    void SetUp() override
    {
        PortList::SetUp();
        for (const std::string& node : GetParam().Nodes)
            Plug(node);
        for (const auto& [name, target] : GetParam().ById)
            fs::create_symlink(target, root / "dev/serial/by-id" / name);
    }
};

TEST_P(FirstStart, OffersTheFirstUsbAdapterFound)
{
    // Called by hand because the devices were plugged in after the fixture's window was set up.
    form.offerFoundAdapter();
    EXPECT_EQ(form.portNameBox->currentText(), QString::fromLatin1(GetParam().Offered));
    EXPECT_EQ(form.chosenPortName(), QString::fromLatin1(GetParam().Offered)) << "the port opened is the one shown";
    // The offered name is only the box's text so far; it has not become a ninth item.
    EXPECT_EQ(form.portNameBox->count(), OwnItems.size());
    EXPECT_EQ(DroppedDownItems().mid(0, OwnItems.size()), OwnItems);
    EXPECT_EQ(form.portNameBox->currentText(), QString::fromLatin1(GetParam().Offered)) << "kept through a look-up";
}

TEST_P(FirstStart, ARememberedPortStays)
{
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("vlagomer.conf"));
    RememberedChoices(file).SetPort(QStringLiteral("COM3"));
    // A second window, built after COM3 was stored, reads the choice from the same file; it must
    // keep it even in the rows where an adapter is present.
    MainWindow remembering{RememberedChoices(file)};
    remembering.portDiscoveryRoot = root;
    remembering.offerFoundAdapter();
    EXPECT_EQ(remembering.portNameBox->currentText(), QStringLiteral("COM3"));
}

// In the first row ttyS0 is passed over for the USB adapter. In the last, a by-id link leads to
// ttyS0, so having such a link is not enough to be offered.
INSTANTIATE_TEST_SUITE_P(
    Machines, FirstStart,
    ::testing::Values(
        FirstStartRow{"StableNameBeforeTheNode",
                      {"ttyS0", "ttyUSB0"},
                      {{"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0"}},
                      "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        FirstStartRow{"NodeWithoutAStableName", {"ttyACM0"}, {}, "/dev/ttyACM0"},
        FirstStartRow{"NoAdapterKeepsCom1", {"ttyS0"}, {{"pci-0000:00:16.3", "../../ttyS0"}}, "COM1"}),
    [](const ::testing::TestParamInfo<FirstStartRow>& info) { return std::string(info.param.Name); });

} // namespace
