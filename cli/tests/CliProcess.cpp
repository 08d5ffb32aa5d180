/*
 * Runs the command line program as a child under chosen locale variables and gathers its output,
 * errors and exit status. The constructor opens two channels and starts the child; one poll loop
 * then drains both into a shared result, so text seen while waiting for output is still there in
 * the final result. Descriptors and the process number become -1 once closed or reaped, and later
 * calls and the destructor go by that. The free functions at the end run a whole command in one
 * call and prepare ports and system messages for comparison.
 */
#include "cli/tests/CliProcess.h"

#include "sim/testing/ChildProcess.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

// A pseudo-terminal as a pipe: [0] the master, read as the terminal shows
// what is written, [1] the slave, written by the child.
bool OpenTerminal(int ends[2])
{
    ends[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends[0] < 0)
        return false;
    if (::grantpt(ends[0]) == 0 && ::unlockpt(ends[0]) == 0) {
        ends[1] = ::open(::ptsname(ends[0]), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (ends[1] >= 0)
            return true;
    }
    ::close(ends[0]);
    return false;
}

} // namespace

CliProcess::CliProcess(const CliLocale& locale, const std::vector<std::string>& arguments, OutputTo output)
{
    const std::vector<sim::testing::EnvironmentChange> environment{
        {"LANG", locale.Lang}, {"LC_MESSAGES", locale.LcMessages}, {"LC_ALL", locale.LcAll}};
    int out[2], err[2];
    const bool outOpen = output == OutputTo::Terminal ? OpenTerminal(out) : ::pipe2(out, O_CLOEXEC) == 0;
    if (!outOpen || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    // Taken before the child starts, so Elapsed includes its start-up.
    started_ = Clock::now();
    try {
        // VLAGOMER_CLI_RUNNER runs another build of the program (the Windows
        // one under Wine, VLAGOMER_CLI_PROGRAM) in the same cases.
        if (const char* runner = std::getenv("VLAGOMER_CLI_RUNNER")) {
            std::vector<std::string> withProgram{std::getenv("VLAGOMER_CLI_PROGRAM")};
            withProgram.insert(withProgram.end(), arguments.begin(), arguments.end());
            pid_ = sim::testing::SpawnChild(runner, withProgram, out[1], err[1], environment);
        } else {
            pid_ = sim::testing::SpawnChild(VLAGOMER_CLI_EXECUTABLE, arguments, out[1], err[1], environment);
        }
    } catch (...) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        throw;
    }
    ::close(out[1]);
    ::close(err[1]);
    // Only the reading ends are kept. Had the parent's writing ends stayed open, the pipes would
    // never report their end and Collect would run to its deadline.
    out_ = out[0];
    err_ = err[0];
}

// Kills a child not yet reaped, as after a timeout, and waits for it so that no zombie remains.
CliProcess::~CliProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Reads what both pipes offer until they are closed, the deadline passes or
// standard output holds the awaited text. True when the text is there.
bool CliProcess::Collect(Clock::time_point deadline, const std::string* untilOut)
{
    while (out_ >= 0 || err_ >= 0) {
        // Looked at before the clock, so text already gathered counts even when the deadline has
        // passed.
        if (untilOut != nullptr && result_.Out.find(*untilOut) != std::string::npos)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // poll skips negative descriptors, so a closed channel can stay in the array as -1.
        pollfd watch[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (::poll(watch, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report POLLHUP alone, and only
            // a read then finds the end.
            if (watch[i].revents == 0)
                continue;
            int& fd = i == 0 ? out_ : err_;
            char chunk[4096];
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count > 0) {
                (i == 0 ? result_.Out : result_.Err).append(chunk, static_cast<std::size_t>(count));
            } else {
                ::close(fd);
                fd = -1;
            }
        }
    }
    // Both channels are closed; the awaited text may have come with the last chunk.
    return untilOut != nullptr && result_.Out.find(*untilOut) != std::string::npos;
}

bool CliProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    return Collect(Clock::now() + timeout, &text);
}

void CliProcess::Signal(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

CliResult CliProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    Collect(deadline, nullptr);
    // Closed output does not mean the child has ended, so its status is polled every 10 ms within
    // the same deadline.
    while (pid_ > 0) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // Death by a signal is told as shells do: SIGKILL, 9, gives 137.
            result_.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            result_.Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
            // Once reaped, the number may be given to another process, which must not be
            // signalled.
            pid_ = -1;
            break;
        }
        // On a timeout the exit code stays unset here and the child runs on until the destructor.
        if (Clock::now() >= deadline)
            break;
        ::usleep(10'000);
    }
    return result_;
}

CliResult RunCli(const CliLocale& locale, const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                 OutputTo output)
{
    CliProcess process(locale, arguments, output);
    return process.Wait(timeout);
}

// Under Wine there is a single link, com9, so a second call points COM9 at the newer device.
std::string PortOf(const std::string& device)
{
    const char* ports = std::getenv("VLAGOMER_WINE_PORTS");
    if (ports == nullptr)
        return device;
    const std::filesystem::path link = std::filesystem::path(ports) / "com9";
    // create_symlink fails if the name exists, so an earlier link goes first.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(device, link);
    return "COM9";
}

std::string SystemReason(int error, const std::string& locale)
{
    const locale_t messages = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, locale.c_str(), nullptr);
    if (messages == nullptr)
        return std::strerror(error);
    // Copied before the locale is freed, as the text may belong to it.
    const std::string reason = ::strerror_l(error, messages);
    ::freelocale(messages);
    return reason;
}
