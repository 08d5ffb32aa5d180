// Port discovery on a device tree the test makes: /dev entries as plain
// files, sysfs attributes as the kernel writes them.
#include "link/PortDiscovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FakeMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vlagomer-devices-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    void Node(const std::string& name) { Write("dev/" + name, ""); }

    // A ttyS and what sysfs says of it: the UART type, nothing when
    // `uartType` is empty; a device link unless `withDevice` is false.
    void SerialPortOf(const std::string& name, const std::string& uartType, bool withDevice = true)
    {
        Node(name);
        const fs::path tty = root / "sys/class/tty" / name;
        fs::create_directories(tty);
        if (!uartType.empty())
            Write(("sys/class/tty/" + name + "/type"), uartType + "\n");
        if (withDevice) {
            const std::string device = "devices/pnp0/00:0" + name.substr(4);
            fs::create_directories(root / "sys" / device);
            fs::create_directory_symlink("../../../" + device, tty / "device");
        }
    }

    void ById(const std::string& name, const std::string& target)
    {
        fs::create_directories(root / "dev/serial/by-id");
        fs::create_symlink(target, root / "dev/serial/by-id" / name);
    }

    void Write(const std::string& relative, const std::string& text)
    {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const SerialDevice& device : DiscoverSerialDevices(root))
            paths.push_back(device.Path);
        return paths;
    }

    fs::path root;
};

TEST_F(FakeMachine, ListsByIdNamesThenUsbAdaptersThenUartsWithHardware)
{
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM0", "tty0", "tty1", "console", "ttyprintk",
                             "ttyUSB", "ttyUSBx", "ttyS"})
        Node(name);
    SerialPortOf("ttyS0", "4");
    SerialPortOf("ttyS1", "0"); // the 8250 driver's spare: no UART found
    SerialPortOf("ttyS2", "0");
    SerialPortOf("ttyS4", "", true);   // a driver without the type attribute
    SerialPortOf("ttyS5", "", false);  // nothing in sysfs behind it
    ById("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "../../ttyUSB2");
    ById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0");
    ById("usb-unplugged-if00-port0", "../../ttyUSB7"); // left behind, leads nowhere

    EXPECT_EQ(Paths(), (std::vector<std::string>{
                           "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                           "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
                           "/dev/ttyUSB0",
                           "/dev/ttyUSB2",
                           "/dev/ttyUSB10",
                           "/dev/ttyACM0",
                           "/dev/ttyS0",
                           "/dev/ttyS4",
                       }));
}

TEST_F(FakeMachine, ByIdNamesSayWhichDeviceTheyStandFor)
{
    Node("ttyACM3");
    ById("usb-Arduino_Uno_7563-if00", "../../ttyACM3");
    const std::vector<SerialDevice> devices = DiscoverSerialDevices(root);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].Path, "/dev/serial/by-id/usb-Arduino_Uno_7563-if00");
    EXPECT_EQ(devices[0].Target, "/dev/ttyACM3");
    EXPECT_EQ(devices[1].Path, "/dev/ttyACM3");
    EXPECT_EQ(devices[1].Target, "");
}

// A USB adapter is what a user plugs the instrument into; a built-in UART,
// or a by-id name of another bus, is not one.
TEST_F(FakeMachine, UsbAdaptersAreToldFromBuiltInPorts)
{
    for (const char* name : {"ttyUSB0", "ttyACM0"})
        Node(name);
    SerialPortOf("ttyS0", "4");
    ById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0");
    ById("pci-0000:00:16.3", "../../ttyS0");
    std::vector<std::pair<std::string, bool>> found;
    for (const SerialDevice& device : DiscoverSerialDevices(root))
        found.emplace_back(device.Path, device.UsbAdapter);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, bool>>{
                         {"/dev/serial/by-id/pci-0000:00:16.3", false},
                         {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", true},
                         {"/dev/ttyUSB0", true},
                         {"/dev/ttyACM0", true},
                         {"/dev/ttyS0", false},
                     }));
}

TEST_F(FakeMachine, AMachineWithoutSerialDevicesHasNone)
{
    Node("tty0");
    SerialPortOf("ttyS0", "0");
    EXPECT_TRUE(Paths().empty());
    EXPECT_TRUE(DiscoverSerialDevices(root / "no-such-folder").empty());
}

// A device plugged in between two looks is in the second.
TEST_F(FakeMachine, EachLookReadsTheTreeAfresh)
{
    EXPECT_TRUE(Paths().empty());
    Node("ttyUSB0");
    EXPECT_EQ(Paths(), std::vector<std::string>{"/dev/ttyUSB0"});
}

} // namespace
