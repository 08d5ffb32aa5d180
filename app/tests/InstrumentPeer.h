#pragma once
// The far end of a pseudo-terminal pair, played by a test: the program opens
// the terminal's path, the test reads the frames it sends and writes replies.
#include "sim/Terminal.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class InstrumentPeer {
public:
    InstrumentPeer();
    InstrumentPeer(const InstrumentPeer&) = delete;
    InstrumentPeer& operator=(const InstrumentPeer&) = delete;

    // The path the program opens, e.g. /dev/pts/3.
    const std::string& Path() const { return terminal_.Path; }

    // Waits up to the timeout for count bytes and returns what came.
    std::vector<std::uint8_t> Read(std::size_t count, std::chrono::milliseconds timeout);
    void Write(std::span<const std::uint8_t> bytes);
    // The device vanishes: the program's end sees a hang-up from now on.
    void HangUp();

private:
    sim::Terminal terminal_;
};
