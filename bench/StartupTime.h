#pragma once
// Start-up of the program itself: from its exec to its main window mapped on
// the X display the benchmark runs on.
#include <optional>
#include <string>
#include <vector>

struct StartupFigures {
    std::vector<double> Milliseconds;    // one per measured start
    std::vector<double> CpuMilliseconds; // CPU time of each start, from its exec until it was stopped
    std::string Failure;              // why a start could not be measured, or empty
};

// Starts `program` once to warm the caches, then `starts` times more, each
// time stopping it once its window is mapped. Needs DISPLAY.
StartupFigures MeasureStartup(const std::string& program, int starts);
