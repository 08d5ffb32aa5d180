#pragma once
// The command line of vlagomer-sim.
#include "sim/ReplyPlan.h"
#include "sim/StartingState.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

struct SimOptions {
    std::string Device; // a serial device to answer on; empty: a new pseudo-terminal
    std::string Link;   // where to publish a symbolic link to the terminal
    std::string TablePath; // a grade list file to start the grade table with
    StartingSettings Start;
    bool Steady = false;                // readings hold still
    std::optional<std::uint32_t> Seed;  // of the noise and the random fault bytes
    ReplyFaults Faults;
    std::optional<Microseconds> HangupAfter;
    bool Verbose = false;               // every frame and reply on stderr
};

struct ParsedCommandLine {
    std::optional<SimOptions> Options; // empty when help was asked for or on error
    bool HelpWanted = false;
    bool VersionWanted = false;
    std::string Error;
};

// The arguments after the program name; "--name value" and "--name=value".
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments);

std::string UsageText();

} // namespace sim
