#pragma once
// The --verbose reading of the grade-table frames: what a grade row, the end
// of an upload and a row request carry, in words.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sim {

// For a whole grade-row, end-of-upload or row-request frame, e.g.
//   grade row 2: name 'Самотлор       ' A 1.000 B 0.420 C -0.500
// The name is shown in UTF-8, a byte that is no printable character as \xNN.
// Nothing for any other frame.
std::optional<std::string> DescribeGradeFrame(std::span<const std::uint8_t> frame);

} // namespace sim
