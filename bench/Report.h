#pragma once
// The figures printed beside their targets.
#include "bench/Figures.h"

#include <ostream>
#include <string>

struct BenchResults {
    std::string Path;
    int PollingSeconds = 0;
    int AfterHangUpSeconds = 0;
    CadenceFigures Cadence;
    LatencyFigures ReplyToIndicator;
    CpuFigures PollingCpu;
    CpuFigures AfterHangUpCpu;
    std::string PeerFailure; // why the instrument stopped answering early, or empty
};

// A figure meets its target when its value as printed does.
void PrintReport(std::ostream& out, const BenchResults& results);
