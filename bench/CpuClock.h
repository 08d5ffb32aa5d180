#pragma once
// CPU time from the system's clocks: of the whole process (every thread,
// ended ones included) or of one running thread.
#include <chrono>
#include <ctime>
#include <thread>

std::chrono::nanoseconds CpuTime(clockid_t clock);

// The CPU clock of a running thread; valid until the thread ends.
clockid_t ThreadCpuClock(std::thread& thread);

inline std::chrono::nanoseconds ProcessCpuTime()
{
    return CpuTime(CLOCK_PROCESS_CPUTIME_ID);
}

inline std::chrono::nanoseconds ThisThreadCpuTime()
{
    return CpuTime(CLOCK_THREAD_CPUTIME_ID);
}
