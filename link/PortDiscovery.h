#pragma once
// The serial devices present on this machine, as the kernel lists them in
// /dev and describes them in sysfs, in the order a user looks for them:
// the stable /dev/serial/by-id names (they name the adapter), then USB
// adapters (/dev/ttyUSB*, /dev/ttyACM*), then built-in UARTs (/dev/ttyS*)
// that have hardware behind them. Read afresh on every call; no state.
#include <filesystem>
#include <string>
#include <vector>

struct SerialDevice {
    std::string Path;   // the name to open, as on the machine: "/dev/ttyUSB0"
    std::string Target; // for a by-id name, the device it stands for; else empty
    std::string Description; // what the device is, in UTF-8, where the system names it (Windows); else empty
};

// `root` is the folder that holds dev/ and sys/ ("/" on a running system;
// a test passes a tree of its own). Paths come back as seen from that root.
std::vector<SerialDevice> DiscoverSerialDevices(const std::filesystem::path& root = "/");
