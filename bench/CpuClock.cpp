/*
 * Reads CPU clocks as nanoseconds and finds another thread's clock; both functions turn a failed
 * system call into std::system_error.
 */
#include "bench/CpuClock.h"

#include <cerrno>
#include <pthread.h>
#include <system_error>

std::chrono::nanoseconds CpuTime(clockid_t clock)
{
    timespec now{};
    if (::clock_gettime(clock, &now) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read a CPU clock");
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

clockid_t ThreadCpuClock(std::thread& thread)
{
    clockid_t clock{};
    // This call returns its error code instead of setting errno.
    if (const int error = ::pthread_getcpuclockid(thread.native_handle(), &clock); error != 0)
        throw std::system_error(error, std::generic_category(), "cannot find a thread's CPU clock");
    return clock;
}
