/*
 * Fills one sample from the process's status file and descriptor directory; a status line that is
 * absent leaves its figure at 0.
 */
#include "bench/ProcessSample.h"

#include <filesystem>
#include <fstream>
#include <string>

ProcessSample SampleThisProcess(std::chrono::seconds at)
{
    ProcessSample sample;
    sample.At = at;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The offset 6 is the length of "VmRSS:"; stoul skips the blanks and stops before "kB".
        if (line.starts_with("VmRSS:"))
            sample.RssKilobytes = std::stoul(line.substr(6));
        else if (line.starts_with("Threads:"))
            sample.Threads = std::stoul(line.substr(8));
    }
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++sample.Descriptors;
    // The iterator's own descriptor was open while counting.
    --sample.Descriptors;
    return sample;
}
