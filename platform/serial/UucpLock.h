#pragma once
// The lock file by which serial programs on Linux that take no flock (dialers,
// terminal programs) mark a port in use: /run/lock/LCK..NAME, NAME the
// device's path below /dev with '/' as '_', holding the owner's process id
// as ten characters and a newline. Other programs write the id as shorter
// text ("349\n") or, old ones, as a binary four-byte number; all are read.
#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace serial {

class UucpLock {
public:
    UucpLock() = default;
    ~UucpLock() { Release(); }
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // Takes the lock of the device the name leads to. A lock of a live
    // process refuses (ERROR_SHARING_VIOLATION); a lock whose process has
    // ended is removed, and so is anything in a lock's place that is not a
    // regular file naming a process (nothing there is opened in a way
    // that could wait). Where no lock file can be written the port is still
    // held by flock and TIOCEXCL, so that is no failure.
    DWORD Take(const char* deviceName);
    // Removes our lock file, if we hold one.
    void Release();

private:
    std::string path_; // empty while not held
};

// The lock file's name for a device path: LCK..ttyUSB0, LCK..pts_3.
std::string LockFileName(const std::string& devicePath);

struct LockFileOwner {
    pid_t Process;
    std::string LockFile;
};
// The live process that the lock file of the device the name leads to
// names, as the reason of a refused open; none without such a lock.
std::optional<LockFileOwner> LiveLockFileOwner(const char* deviceName);

} // namespace serial
