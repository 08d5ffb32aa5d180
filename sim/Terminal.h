#pragma once
// The simulator's end of the serial line: a new pseudo-terminal, or a real
// serial device, in raw binary mode at 9600 8N1 without flow control.
#include "platform/serial/FileDescriptor.h"

#include <string>

namespace sim {

struct Terminal {
    serial::FileDescriptor Line;       // read and written by the simulator, non-blocking
    // Our own descriptor of the pseudo-terminal's far side. While it is open
    // the program may open and close that side at will without the line
    // hanging up under us, and the raw settings stay in place.
    serial::FileDescriptor HeldFarSide;
    std::string Path;    // what the program opens
};

// Throws std::system_error.
Terminal OpenPseudoTerminal();
// Opened exclusively; throws std::system_error.
Terminal OpenSerialDevice(const std::string& path);

} // namespace sim
