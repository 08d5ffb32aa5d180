#include "app/tests/InstrumentPeer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

InstrumentPeer::InstrumentPeer()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot open a pseudo-terminal");
    path_ = ::ptsname(master_);
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (slave_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open " + path_);
}

InstrumentPeer::~InstrumentPeer()
{
    HangUp();
    if (slave_ >= 0)
        ::close(slave_);
}

std::vector<std::uint8_t> InstrumentPeer::Read(std::size_t count, std::chrono::milliseconds timeout)
{
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count && master_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watch{master_, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        std::uint8_t chunk[256];
        const ssize_t got = ::read(master_, chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

void InstrumentPeer::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot write to the program");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void InstrumentPeer::HangUp()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}
