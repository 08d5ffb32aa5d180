#pragma once
// A new pseudo-terminal: the master is the far end of a serial line, the
// slave the side a program opens by its path. Plain POSIX, for the simulator
// and for tests that play an instrument.
#include "platform/serial/FileDescriptor.h"

#include <string>

namespace serial {

struct PseudoTerminalPair {
    FileDescriptor Master; // non-blocking
    // Our own descriptor of the slave, non-blocking. While it is open the
    // slave keeps its settings and the master sees no hang-up, however often
    // a program opens and closes the slave.
    FileDescriptor Slave;
    std::string Path; // of the slave
};

// Throws std::system_error.
PseudoTerminalPair OpenPseudoTerminalPair();

} // namespace serial
