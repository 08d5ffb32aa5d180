#pragma once
// The built vlagomer-sim run as a child process, for end-to-end tests.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim::testing {

class SimulatorProcess {
public:
    // Starts the simulator with these arguments and waits until it has
    // printed the path of its terminal. Throws std::runtime_error.
    explicit SimulatorProcess(const std::vector<std::string>& arguments);
    // Stops it if it still runs.
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    const std::string& Path() const { return path_; }
    pid_t Pid() const { return pid_; }

    // Sends the signal and waits for the exit; the exit code, or nullopt
    // when the process did not end within the timeout.
    std::optional<int> Stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the process to end by itself; the exit code (128 + signal
    // when killed), or nullopt on timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string path_;
};

} // namespace sim::testing
