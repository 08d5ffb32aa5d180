/*
 * Plays the far end of a serial line on the master of a pseudo-terminal and inspects the slave
 * through a descriptor of its own. Sending loops until the master has taken the bytes, and
 * receiving loops until a count or a deadline is reached. Settings are changed by reading them,
 * editing the copy and writing it back. Once the line is hung up the master is closed, so sending
 * and receiving must come before that.
 */
#include "platform/tests/serial/PseudoTerminal.h"

#include "platform/serial/PseudoTerminalPair.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace serial::testing {

namespace {

// Reads errno on entry, so it has to be called directly after the failed call, before anything
// else can overwrite it.
[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

using Clock = std::chrono::steady_clock;

} // namespace

// The cast keeps the low eight bits: a count of 4 from 254 gives 254, 255, 0, 1.
Bytes Sequence(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

PseudoTerminal::PseudoTerminal()
{
    PseudoTerminalPair pair = OpenPseudoTerminalPair();
    master_ = std::move(pair.Master);
    slave_ = std::move(pair.Slave);
    path_ = std::move(pair.Path);
    // What a tty starts as, spelled out so that the test does not depend on
    // the system's defaults.
    ChangeSettings([](termios& settings) {
        settings.c_iflag |= ICRNL | IXON | IXOFF;
        settings.c_oflag |= OPOST | ONLCR;
        settings.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    });
}

termios PseudoTerminal::Settings() const
{
    termios settings{};
    if (::tcgetattr(slave_.Get(), &settings) != 0)
        ThrowErrno("cannot read the slave's settings");
    return settings;
}

void PseudoTerminal::ChangeSettings(void (*change)(termios&))
{
    termios settings = Settings();
    change(settings);
    if (::tcsetattr(slave_.Get(), TCSANOW, &settings) != 0)
        ThrowErrno("cannot set the slave's settings");
}

void PseudoTerminal::Send(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // A write may take only part of the bytes; the span then shrinks to the rest and the loop
        // goes on.
        const ssize_t written = ::write(master_.Get(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            // The line is full: waits up to 100 ms for room. The poll result is not needed,
            // because the next write tells whether there is any.
            pollfd ready{master_.Get(), POLLOUT, 0};
            ::poll(&ready, 1, 100);
        } else if (!(written < 0 && errno == EINTR)) {
            ThrowErrno("cannot write to the pseudo-terminal");
        }
    }
}

void PseudoTerminal::SendAndSettle(std::span<const std::uint8_t> bytes)
{
    // Counted before sending, because unread input from earlier may still be there: with 3 bytes
    // waiting and 5 sent, it waits for 8. After the deadline it returns without an error.
    const std::size_t expected = WaitingAtSlave() + bytes.size();
    Send(bytes);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (WaitingAtSlave() < expected && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::size_t PseudoTerminal::WaitingAtSlave() const
{
    int count = 0;
    if (::ioctl(slave_.Get(), FIONREAD, &count) != 0)
        ThrowErrno("cannot count the slave's input");
    return static_cast<std::size_t>(count);
}

Bytes PseudoTerminal::Receive(std::size_t count, std::chrono::milliseconds timeout)
{
    Bytes received;
    const auto deadline = Clock::now() + timeout;
    while (received.size() < count) {
        // Rounded up, so a rest of 0.4 ms is polled as 1 ms instead of ending the loop early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd ready{master_.Get(), POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left)) <= 0)
            continue;
        std::uint8_t chunk[4096];
        // Asks for no more than is still missing, so further bytes stay in the line for the next
        // call.
        const ssize_t got = ::read(master_.Get(), chunk, std::min(sizeof chunk, count - received.size()));
        if (got > 0)
            received.insert(received.end(), chunk, chunk + got);
        else if (!(got < 0 && (errno == EAGAIN || errno == EINTR)))
            break;
    }
    return received;
}

Bytes PseudoTerminal::ReceiveFor(std::chrono::milliseconds window)
{
    // The count is out of reach, so only the end of the window or a failing line ends the call.
    return Receive(SIZE_MAX, window);
}

void PseudoTerminal::HangUp()
{
    master_.Reset();
}

} // namespace serial::testing
