#pragma once
// The lock file by which serial programs on Linux that take no flock (dialers,
// terminal programs) mark a port in use: /run/lock/LCK..NAME, NAME the
// device's path below /dev with '/' as '_', holding the owner's process id
// as ten characters and a newline.
#include "platform/WinTypes.h"

#include <string>

namespace serial {

class UucpLock {
public:
    UucpLock() = default;
    ~UucpLock() { Release(); }
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // Takes the lock of the device the name leads to. A lock of a live
    // process refuses (ERROR_SHARING_VIOLATION); a lock whose process has
    // ended is removed. Where no lock file can be written the port is still
    // held by flock and TIOCEXCL, so that is no failure.
    DWORD Take(const char* deviceName);
    // Removes our lock file, if we hold one.
    void Release();

private:
    std::string path_; // empty while not held
};

// The lock file's name for a device path: LCK..ttyUSB0, LCK..pts_3.
std::string LockFileName(const std::string& devicePath);

} // namespace serial
