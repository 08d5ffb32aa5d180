#pragma once
// The program's end of a serial line in a test: a terminal in raw mode that
// bytes are written to and read from directly.
#include "platform/serial/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim::testing {

class RawLine {
public:
    // Throws std::system_error.
    explicit RawLine(const std::string& path);

    int Fd() const { return fd_.Get(); }
    // Throws std::system_error.
    void Write(std::span<const std::uint8_t> bytes);
    // Returns once count bytes have come or the timeout has passed, with
    // what came by then.
    std::vector<std::uint8_t> Read(std::size_t count,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Everything that comes within the window.
    std::vector<std::uint8_t> ReadFor(std::chrono::milliseconds window);

private:
    serial::FileDescriptor fd_;
};

} // namespace sim::testing
