#pragma once
// What the kernel counts for this process and its threads: context switches
// (each one a wake-up or a preemption), threads started, resident memory.
#include <cstdint>
#include <optional>
#include <sys/types.h>

// Voluntary and involuntary context switches of every thread of the process,
// ended threads included.
std::uint64_t ProcessContextSwitches();
// Only the voluntary ones: a thread went to sleep and was woken again.
std::uint64_t ProcessVoluntaryContextSwitches();
// The same for the calling thread alone.
std::uint64_t ThisThreadContextSwitches();
// Both kinds, then the voluntary ones alone, for a running thread of this
// process, by its kernel thread id.
std::uint64_t ThreadContextSwitches(pid_t thread);
std::uint64_t ThreadVoluntaryContextSwitches(pid_t thread);

// Threads this process has started since it began (every pthread_create,
// whoever calls it: the program's workers, the toolkit's own threads).
std::uint64_t ThreadsStarted();

// Resident set size of the process in bytes; empty when unknown.
std::optional<std::uint64_t> ResidentBytes();
