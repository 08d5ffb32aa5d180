/*
 * Gives a test direct access to a terminal: the constructor opens it and makes it raw, Write sends
 * a whole block and Read collects bytes against a deadline. The descriptor is non-blocking, so
 * waiting is done in poll() and each loop deals with partial transfers and interruptions itself.
 */
#include "sim/testing/RawLine.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace sim::testing {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

RawLine::RawLine(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
{
    if (!fd_.Valid())
        ThrowErrno("cannot open " + path);
    termios settings{};
    if (::tcgetattr(fd_.Get(), &settings) != 0)
        ThrowErrno("cannot read the settings of " + path);
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&settings, B9600);
    if (::tcsetattr(fd_.Get(), TCSANOW, &settings) != 0)
        ThrowErrno("cannot set the settings of " + path);
}

void RawLine::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // The line is full. After at most a second the write is tried again whatever poll()
            // said, so a line that stays full keeps Write here without limit.
            if (errno == EAGAIN) {
                pollfd watch{fd_.Get(), POLLOUT, 0};
                ::poll(&watch, 1, 1000);
                continue;
            }
            ThrowErrno("cannot write the line");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

std::vector<std::uint8_t> RawLine::Read(std::size_t count, std::chrono::milliseconds timeout)
{
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count) {
        // Worked out anew on each pass, so interruptions and small reads do not stretch the
        // timeout. A remainder under a millisecond truncates to 0 and ends the read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watch{fd_.Get(), POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready <= 0)
            continue;
        if (!(watch.revents & POLLIN))
            break; // hung up: nothing more will come
        std::uint8_t buffer[256];
        // Capped at what is still wanted: with 20 of 34 bytes in, at most 14 are taken and later
        // ones stay for the next Read.
        const ssize_t got = ::read(fd_.Get(), buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return bytes;
}

std::vector<std::uint8_t> RawLine::ReadFor(std::chrono::milliseconds window)
{
    // The largest size_t is a count that won't be reached, so the window or a hang-up ends the
    // read.
    return Read(static_cast<std::size_t>(-1), window);
}

} // namespace sim::testing
