/*
 * Opens a pseudo-terminal master, unlocks its slave and opens that by name. A step that fails
 * throws, and the descriptors opened so far close with the local pair.
 */
#include "platform/serial/PseudoTerminalPair.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <system_error>

namespace serial {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminalPair OpenPseudoTerminalPair()
{
    PseudoTerminalPair pair;
    pair.Master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!pair.Master.Valid())
        ThrowErrno("cannot open a pseudo-terminal");
    const int master = pair.Master.Get();
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        ThrowErrno("cannot unlock the pseudo-terminal");
    char path[PATH_MAX];
    // ptsname_r returns its error number, which is put into errno because ThrowErrno reads it from
    // there.
    if (const int error = ::ptsname_r(master, path, sizeof path); error != 0) {
        errno = error;
        ThrowErrno("cannot name the pseudo-terminal");
    }
    pair.Path = path;
    // Possible only after unlockpt; until then the system refuses to open the slave.
    pair.Slave.Reset(::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!pair.Slave.Valid())
        ThrowErrno("cannot open " + pair.Path);
    return pair;
}

} // namespace serial
