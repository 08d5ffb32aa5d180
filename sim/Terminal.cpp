/*
 * Opens the simulator's side of the line, either as a new pseudo-terminal or on an existing
 * device, and puts it through the same raw 9600 baud setup. Failures are thrown as
 * std::system_error built from errno, so ThrowErrno has to follow the failed call directly.
 */
#include "sim/Terminal.h"

#include "platform/serial/PseudoTerminalPair.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <termios.h>
#include <utility>

namespace sim {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// A tty starts as a terminal: echo, CR/LF translation, signals and XON/XOFF
// would all mangle frames that carry 0x03, 0x0A, 0x0D, 0x11 and 0x13.
void MakeRaw9600(int fd, const std::string& path)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        ThrowErrno("cannot read the line settings of " + path);
    ::cfmakeraw(&settings);
    // cfmakeraw clears IXON but leaves IXOFF and IXANY as they were.
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // CSIZE is a bit field, so it is emptied before CS8 is put in.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        ThrowErrno("cannot set the line settings of " + path);
}

} // namespace

Terminal OpenPseudoTerminal()
{
    serial::PseudoTerminalPair pair = serial::OpenPseudoTerminalPair();
    MakeRaw9600(pair.Slave.Get(), pair.Path);
    return {std::move(pair.Master), std::move(pair.Slave), std::move(pair.Path)};
}

Terminal OpenSerialDevice(const std::string& path)
{
    Terminal terminal;
    terminal.Path = path;
    // O_NONBLOCK also keeps open() from waiting for a carrier signal.
    terminal.Line.Reset(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!terminal.Line.Valid())
        ThrowErrno("cannot open " + path);
    // Locked before the settings are touched, so a device another holder has locked keeps its own.
    // The lock is advisory and binds just those who call flock() too.
    if (::flock(terminal.Line.Get(), LOCK_EX | LOCK_NB) != 0)
        ThrowErrno(path + " is in use");
    MakeRaw9600(terminal.Line.Get(), path);
    return terminal;
}

} // namespace sim
