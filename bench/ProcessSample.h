#pragma once
// What the process holds at one moment: resident memory, threads, open
// descriptors, read from /proc.
#include <chrono>
#include <cstddef>

struct ProcessSample {
    std::chrono::seconds At{0}; // since the start of the run
    std::size_t RssKilobytes = 0;
    std::size_t Threads = 0;
    std::size_t Descriptors = 0;
};

ProcessSample SampleThisProcess(std::chrono::seconds at);
