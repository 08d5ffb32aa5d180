#pragma once
// The command line of vlagomer-bench.
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct BenchOptions {
    int PollingSeconds = 60;
    int AfterHangUpSeconds = 30;
    int Starts = 5;
    // Measure the window in this process on this platform alone; empty: run
    // every platform there is in a process of its own, then the start-up.
    std::string Window;
    std::string Program; // the program whose start-up is timed; empty: the one built beside the benchmark
};

struct ParsedBenchCommandLine {
    std::optional<BenchOptions> Options; // empty when HelpWanted or on an error
    bool HelpWanted = false;
    std::string Error;
};

ParsedBenchCommandLine ParseBenchCommandLine(std::span<const std::string_view> arguments);

std::string BenchUsageText();
