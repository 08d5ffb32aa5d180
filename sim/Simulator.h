#pragma once
// The simulator's loop: reads frames from the line, lets the instrument
// answer and writes the replies when they are due. It sleeps in ppoll()
// between events and wakes for nothing else.
#include "sim/FrameReader.h"
#include "sim/Instrument.h"
#include "sim/Readings.h"
#include "sim/SimOptions.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <random>
#include <signal.h>
#include <span>
#include <vector>

namespace sim {

enum class Ending {
    Stopped,  // a stop signal arrived
    HungUp,   // the hang-up time has come
    LineLost, // the device went away
};

class Simulator {
public:
    // log: where --verbose writes, or null.
    Simulator(int line, Instrument& instrument, const SimOptions& options, std::uint32_t seed,
              std::ostream* log);

    // Serves the line until stopSignal becomes non-zero (it is looked at
    // between waits; waitMask is the signal mask to wait under, which lets
    // the stop signals in) or until the hang-up time.
    Ending Run(const volatile std::sig_atomic_t& stopSignal, const sigset_t& waitMask);

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Clock::time_point Due;
        std::vector<std::uint8_t> Bytes;
    };

    // False when the line is gone.
    bool ReadIncoming(Clock::time_point now);
    void Answer(std::span<const std::uint8_t> frame, Clock::time_point now);
    // False when the line is gone; sets writeBlocked_ when the line is full.
    bool WriteDue(Clock::time_point now);
    void Log(const char* direction, std::span<const std::uint8_t> bytes) const;

    int line_;
    Instrument& instrument_;
    const SimOptions& options_;
    std::ostream* log_;
    FrameReader reader_;
    ReadingsDrift drift_;
    std::mt19937 random_;
    std::deque<Outgoing> outgoing_;
    bool writeBlocked_ = false;
    Clock::time_point start_;
    Clock::time_point lastReading_;
};

} // namespace sim
