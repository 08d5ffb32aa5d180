#pragma once
// Starting a built program of this project as a child process of a test.
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim::testing {

// A variable of the child's environment that differs from this process's:
// set to Value, or removed when Value is empty.
struct EnvironmentChange {
    std::string Name;
    std::string Value;
};

// Starts program with arguments, its standard output on the descriptor
// standardOutput and, when one is given, its standard error on
// standardError; its environment is this process's with the changes made.
// Throws std::runtime_error when it cannot be started.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, int standardOutput,
                 int standardError = -1, const std::vector<EnvironmentChange>& environment = {});

} // namespace sim::testing
