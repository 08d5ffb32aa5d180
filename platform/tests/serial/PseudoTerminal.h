#pragma once
// A pseudo-terminal pair for the serial layer's tests: the test plays the far
// end of the line on the master; the layer opens the slave by its path. The
// test also keeps a descriptor of the slave itself, to put the line into a
// given mode beforehand and to look at its settings and input afterwards.
#include "platform/serial/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <termios.h>
#include <vector>

namespace serial::testing {

using Bytes = std::vector<std::uint8_t>;

// n bytes counting up from first (wrapping).
Bytes Sequence(std::size_t count, std::uint8_t first = 0);

class PseudoTerminal {
public:
    // The slave starts as a fresh terminal: line editing, echo, CR/LF
    // translation, signals and XON/XOFF on. Throws std::system_error.
    PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& Path() const { return path_; }

    termios Settings() const;
    void ChangeSettings(void (*change)(termios&));

    // The far end sends; returns once the slave's terminal holds the bytes
    // (no reader is draining it meanwhile).
    void SendAndSettle(std::span<const std::uint8_t> bytes);
    // The far end sends; returns as soon as they are written.
    void Send(std::span<const std::uint8_t> bytes);
    // Returns once count bytes have reached the far end or the timeout has
    // passed, with what came by then.
    Bytes Receive(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // What reaches the far end within the window.
    Bytes ReceiveFor(std::chrono::milliseconds window);
    // Bytes the slave's terminal holds that nobody has read.
    std::size_t WaitingAtSlave() const;

    // The far end goes away, as an unplugged adapter does.
    void HangUp();

private:
    FileDescriptor master_;
    FileDescriptor slave_;
    std::string path_;
};

} // namespace serial::testing
