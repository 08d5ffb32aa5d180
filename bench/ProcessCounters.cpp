/*
 * Gathers kernel counters from three sources: getrusage for the whole process and the calling
 * thread, /proc status files for a thread given by id and for memory, and a replacement
 * pthread_create that counts starts. Failed lookups throw, except for resident memory, which comes
 * back empty.
 */
#include "bench/ProcessCounters.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <system_error>

namespace {

// Relaxed order is enough, as the count guards no other data.
std::atomic<std::uint64_t> threadsStarted{0};

rusage Usage(int who)
{
    rusage usage{};
    if (::getrusage(who, &usage) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the context switches");
    return usage;
}

std::uint64_t Switches(int who)
{
    const rusage usage = Usage(who);
    return static_cast<std::uint64_t>(usage.ru_nvcsw) + static_cast<std::uint64_t>(usage.ru_nivcsw);
}

// The value of a "Name:\tvalue" line of a /proc status file.
std::optional<std::uint64_t> StatusField(const std::string& path, const std::string& name)
{
    std::ifstream status(path);
    std::string key;
    std::uint64_t value = 0;
    while (status >> key) {
        // The key is the line's first word with its colon. A value that is no number fails the
        // stream, which ends the loop with an empty result.
        if (key == name && status >> value)
            return value;
        status.ignore(4096, '\n');
    }
    return std::nullopt;
}

std::uint64_t ThreadSwitchField(pid_t thread, const std::string& name)
{
    // The file goes away with the thread, so asking about an ended thread throws.
    const auto value = StatusField("/proc/self/task/" + std::to_string(thread) + "/status", name);
    if (!value)
        throw std::runtime_error("cannot read the context switches of thread " + std::to_string(thread));
    return *value;
}

} // namespace

// Every thread of the process starts here: the executable's definition is
// found before the C library's, for the toolkit's calls too.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // Looked up once; RTLD_NEXT skips this definition, which would otherwise call itself without
    // end.
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const int result = create(thread, attributes, body, argument);
    // A failed create started nothing and is not counted.
    if (result == 0)
        threadsStarted.fetch_add(1, std::memory_order_relaxed);
    return result;
}

std::uint64_t ProcessContextSwitches()
{
    return Switches(RUSAGE_SELF);
}

std::uint64_t ProcessVoluntaryContextSwitches()
{
    return static_cast<std::uint64_t>(Usage(RUSAGE_SELF).ru_nvcsw);
}

std::uint64_t ThisThreadContextSwitches()
{
    return Switches(RUSAGE_THREAD);
}

std::uint64_t ThreadContextSwitches(pid_t thread)
{
    // The file is read once for each field, so the sum is no snapshot of a single instant.
    return ThreadVoluntaryContextSwitches(thread) + ThreadSwitchField(thread, "nonvoluntary_ctxt_switches:");
}

std::uint64_t ThreadVoluntaryContextSwitches(pid_t thread)
{
    return ThreadSwitchField(thread, "voluntary_ctxt_switches:");
}

std::uint64_t ThreadsStarted()
{
    return threadsStarted.load(std::memory_order_relaxed);
}

std::optional<std::uint64_t> ResidentBytes()
{
    // The file gives kB: 2000 becomes 2048000 bytes.
    if (const auto kilobytes = StatusField("/proc/self/status", "VmRSS:"))
        return *kilobytes * 1024;
    return std::nullopt;
}
