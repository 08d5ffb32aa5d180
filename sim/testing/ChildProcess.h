#pragma once
// Starting a built program of this project as a child process of a test.
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim::testing {

// Starts program with arguments, its standard output on the descriptor
// standardOutput and, when one is given, its standard error on
// standardError. Throws std::runtime_error when it cannot be started.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, int standardOutput,
                 int standardError = -1);

} // namespace sim::testing
