#pragma once
// The command line of vlagomer-bench.
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct BenchOptions {
    int PollingSeconds = 60;
    int AfterHangUpSeconds = 10;
};

struct ParsedBenchCommandLine {
    std::optional<BenchOptions> Options; // empty when HelpWanted or on an error
    bool HelpWanted = false;
    std::string Error;
};

ParsedBenchCommandLine ParseBenchCommandLine(std::span<const std::string_view> arguments);

std::string BenchUsageText();
