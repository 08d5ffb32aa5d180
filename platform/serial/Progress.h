#pragma once
// Where an overlapped operation stands after it has been moved on.
#include "platform/WinSerial.h"

#include <optional>

namespace serial {

struct Outcome {
    DWORD error = ERROR_SUCCESS;
    DWORD transferred = 0;
    DWORD events = 0; // of a serial-event wait
};

struct Progress {
    std::optional<Outcome> outcome; // set once the operation has ended
    short pollEvents = 0;           // else what the device must become ready for
};

} // namespace serial
