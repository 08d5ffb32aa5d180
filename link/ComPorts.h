#pragma once
// Windows only: what the system knows of its COM ports, read afresh on every
// call. Names are UTF-8.
#include <string>
#include <string_view>
#include <vector>

// The names the running serial drivers have registered
// (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM): the ports that can be opened now.
// "COM" names in the order of their numbers (COM2 before COM10), then any
// other names a driver gave, in the order of their text.
std::vector<std::string> RegisteredComPorts();

struct ComPortDevice {
    std::string PortName;     // "COM5", as its installation named it
    std::string FriendlyName; // "USB-SERIAL CH340 (COM5)"; empty when it has none
    bool Present = false;     // plugged in; else remembered from an earlier time
};

// The devices of the Ports class and those that offer the COM port interface
// (modems, USB CDC adapters of their maker's own class), plugged in or not,
// that have a port name.
std::vector<ComPortDevice> ComPortDevices();

// Port names as the system compares them: "com5" is "COM5", and the device
// name "\\.\COM5" (the only form that opens COM10 and up) is too.
bool SamePortName(std::string_view a, std::string_view b);
