/*
 * Runs the simulator as a child and ties its life to an object. The constructor spawns it with a
 * pipe as standard output and takes the first line as the terminal path; Stop and WaitForExit then
 * reap it and keep the exit code. Once that code is stored the process id is no longer used.
 */
#include "sim/testing/SimulatorProcess.h"

#include "sim/testing/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sim::testing {

namespace {

constexpr auto StartTimeout = std::chrono::seconds(20);

// Reads up to the first newline, giving up at the deadline.
std::string ReadFirstLine(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string line;
    char character = 0;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("vlagomer-sim printed no terminal path in time");
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        // One byte at a time, so the line ends exactly at the newline without a buffer to manage.
        const ssize_t count = ::read(fd, &character, 1);
        if (count == 0)
            throw std::runtime_error("vlagomer-sim ended before printing its terminal path");
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("cannot read the output of vlagomer-sim");
        }
        if (character == '\n')
            return line;
        line += character;
    }
}

} // namespace

SimulatorProcess::SimulatorProcess(const std::vector<std::string>& arguments)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");

    try {
        pid_ = SpawnChild(VLAGOMER_SIM_EXECUTABLE, arguments, output[1]);
    } catch (...) {
        ::close(output[0]);
        ::close(output[1]);
        throw;
    }
    ::close(output[1]);
    // The parent's write end is closed by now, so the child's exit shows up as end of file instead
    // of a wait for the full timeout.
    try {
        path_ = ReadFirstLine(output[0], std::chrono::steady_clock::now() + StartTimeout);
    } catch (...) {
        ::close(output[0]);
        // The destructor does not run when the constructor throws, so the child is ended and
        // reaped here.
        Stop(SIGKILL);
        throw;
    }
    ::close(output[0]);
}

SimulatorProcess::~SimulatorProcess()
{
    // Tests whether there is an exit code, not its value: an exit with 0 counts as stopped.
    if (!Stop(SIGTERM))
        Stop(SIGKILL);
}

std::optional<int> SimulatorProcess::Stop(int signal, std::chrono::milliseconds timeout)
{
    // After reaping, the system may give the process id to another process, so no signal goes out.
    if (exitCode_ || pid_ < 0)
        return exitCode_;
    ::kill(pid_, signal);
    return WaitForExit(timeout);
}

std::optional<int> SimulatorProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    if (exitCode_ || pid_ < 0)
        return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // A child ended by SIGKILL, signal 9, gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        // Checked after waitpid(), so a zero timeout still looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace sim::testing
