#pragma once
// The serial devices present on this machine, in the order a user looks for
// them. Read afresh on every call; no state.
//
// Linux: as the kernel lists them in /dev and describes them in sysfs: the
// stable /dev/serial/by-id names (they name the adapter), then USB adapters
// (/dev/ttyUSB*, /dev/ttyACM*), then built-in UARTs (/dev/ttyS*) that have
// hardware behind them.
//
// Windows: the COM ports whose drivers are running, as the system registers
// them (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), in the order of their numbers
// (COM2 before COM10), each with the name Device Manager shows for it.
#include <filesystem>
#include <string>
#include <vector>

struct SerialDevice {
    std::string Path;        // the name to open, as on the machine: "/dev/ttyUSB0", "COM5"
    std::string Target;      // for a by-id name, the device it stands for; else empty (always on Windows)
    std::string Description; // Windows: the device's friendly name, "USB-SERIAL CH340 (COM5)"; empty
                             // when it has none, and always on Linux. UTF-8.
    bool UsbAdapter;         // Linux: a USB serial adapter (a "usb-" by-id name, ttyUSB, ttyACM);
                             // false for a built-in UART, and always on Windows, which does not tell.
};

// `root` is the folder that holds dev/ and sys/ ("/" on a running system;
// a test passes a tree of its own). Paths come back as seen from that root.
// Windows ignores it: the registry and the device list are the system's own.
std::vector<SerialDevice> DiscoverSerialDevices(const std::filesystem::path& root = "/");
