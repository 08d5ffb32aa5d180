/*
 * Plays the instrument's end of a pseudo-terminal: Read gathers bytes until it has enough or a
 * deadline passes, Write sends a whole span, and HangUp closes this end.
 */
#include "app/tests/InstrumentPeer.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <system_error>
#include <unistd.h>

InstrumentPeer::InstrumentPeer() : terminal_(sim::OpenPseudoTerminal()) {}

std::vector<std::uint8_t> InstrumentPeer::Read(std::size_t count, std::chrono::milliseconds timeout)
{
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count && terminal_.Line.Valid()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watch{terminal_.Line.Get(), POLLIN, 0};
        // A poll that times out or is interrupted goes round again, and the deadline check above
        // ends the wait.
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        std::uint8_t chunk[256];
        // Asking for no more than is still missing leaves surplus bytes on the line for the next
        // Read.
        const ssize_t got = ::read(terminal_.Line.Get(), chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

void InstrumentPeer::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(terminal_.Line.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot write to the program");
        }
        // A write may take just part of the span; the rest goes out on the next round.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void InstrumentPeer::HangUp()
{
    terminal_.Line.Reset();
}
