#include "platform/tests/serial/PseudoTerminal.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace serial::testing {

namespace {

[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

using Clock = std::chrono::steady_clock;

} // namespace

Bytes Sequence(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

PseudoTerminal::PseudoTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0)
        ThrowErrno("cannot open a pseudo-terminal");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        ThrowErrno("cannot unlock the pseudo-terminal");
    char path[PATH_MAX];
    if (const int error = ::ptsname_r(master_, path, sizeof path); error != 0) {
        errno = error;
        ThrowErrno("cannot name the pseudo-terminal");
    }
    path_ = path;
    slave_ = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slave_ < 0)
        ThrowErrno("cannot open the slave");
    // What a tty starts as, spelled out so that the test does not depend on
    // the system's defaults.
    ChangeSettings([](termios& settings) {
        settings.c_iflag |= ICRNL | IXON | IXOFF;
        settings.c_oflag |= OPOST | ONLCR;
        settings.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    });
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(slave_);
    HangUp();
}

termios PseudoTerminal::Settings() const
{
    termios settings{};
    if (::tcgetattr(slave_, &settings) != 0)
        ThrowErrno("cannot read the slave's settings");
    return settings;
}

void PseudoTerminal::ChangeSettings(void (*change)(termios&))
{
    termios settings = Settings();
    change(settings);
    if (::tcsetattr(slave_, TCSANOW, &settings) != 0)
        ThrowErrno("cannot set the slave's settings");
}

void PseudoTerminal::Send(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{master_, POLLOUT, 0};
            ::poll(&ready, 1, 100);
        } else if (!(written < 0 && errno == EINTR)) {
            ThrowErrno("cannot write to the pseudo-terminal");
        }
    }
}

void PseudoTerminal::SendAndSettle(std::span<const std::uint8_t> bytes)
{
    const std::size_t expected = WaitingAtSlave() + bytes.size();
    Send(bytes);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (WaitingAtSlave() < expected && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::size_t PseudoTerminal::WaitingAtSlave() const
{
    int count = 0;
    if (::ioctl(slave_, FIONREAD, &count) != 0)
        ThrowErrno("cannot count the slave's input");
    return static_cast<std::size_t>(count);
}

Bytes PseudoTerminal::Receive(std::size_t count, std::chrono::milliseconds timeout)
{
    Bytes received;
    const auto deadline = Clock::now() + timeout;
    while (received.size() < count) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left)) <= 0)
            continue;
        std::uint8_t chunk[4096];
        const ssize_t got = ::read(master_, chunk, std::min(sizeof chunk, count - received.size()));
        if (got > 0)
            received.insert(received.end(), chunk, chunk + got);
        else if (!(got < 0 && (errno == EAGAIN || errno == EINTR)))
            break;
    }
    return received;
}

Bytes PseudoTerminal::ReceiveFor(std::chrono::milliseconds window)
{
    return Receive(SIZE_MAX, window);
}

void PseudoTerminal::HangUp()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

} // namespace serial::testing
