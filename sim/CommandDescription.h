#pragma once
// The calibration and service commands in words, for --verbose: what each
// one asks the instrument to take, in the units the window shows.
#include <span>
#include <string>
#include <cstdint>

namespace sim {

// One line for a whole command frame (set all, set A, zero settings,
// identification, clearing the grade table); empty for any other frame.
std::string DescribeCommand(std::span<const std::uint8_t> frame);

} // namespace sim
