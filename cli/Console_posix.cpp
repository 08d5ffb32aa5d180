/*
 * Answers the console questions with POSIX signals and isatty; the stop callback is stored before
 * the handlers are installed, so the first signal already finds it.
 */
#include "cli/Console.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<void (*)()> stopHandler{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read in a signal handler");

extern "C" void StopSignal(int)
{
    if (void (*const onStop)() = stopHandler.load())
        onStop();
}

} // namespace

void PrepareConsole()
{
    std::signal(SIGPIPE, SIG_IGN);
}

bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void CatchStopRequests(void (*onStop)())
{
    stopHandler.store(onStop);
    // Zeroed flags leave SA_RESTART off: a stop signal may interrupt a blocking system call with
    // EINTR.
    struct sigaction action {};
    action.sa_handler = StopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
