#pragma once
// The figures printed beside their targets, with the figures measured for a
// peer program users would otherwise keep open beside them for reference.
#include "bench/Figures.h"
#include "bench/StartupTime.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

struct BenchResults {
    std::string Platform; // the toolkit's platform the window ran on: xcb or offscreen
    std::string Path;
    int PollingSeconds = 0;
    int AfterHangUpSeconds = 0;
    CadenceFigures Cadence;
    // From a reply's last byte written to: the reply on the user-interface
    // thread, the temperature indicator's new text, that text painted.
    LatencyFigures ReplyHandedOver;
    LatencyFigures ReplyToIndicator;
    LatencyFigures ReplyToScreen;
    ActivityFigures Polling;
    ActivityFigures AfterHangUp;
    std::optional<std::uint64_t> ResidentBytes; // at the end of polling
    std::string PeerFailure; // why the instrument stopped answering early, or empty
};

// The column heads; printed once above the sections.
void PrintReportHead(std::ostream& out);

// One platform's section. A figure meets its target when its value as
// printed does.
void PrintReport(std::ostream& out, const BenchResults& results);

void PrintStartupReport(std::ostream& out, const StartupFigures& startup);

// A section that could not be measured, and why.
void PrintNotMeasured(std::ostream& out, const std::string& section, const std::string& reason);
