#pragma once
// The figures drawn from what the benchmark recorded.
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using BenchClock = std::chrono::steady_clock;

struct CadenceFigures {
    std::size_t Polls = 0;
    std::optional<double> MeanIntervalMs;
    std::optional<double> ShortestIntervalMs;
    std::optional<double> P99DeviationMs; // |interval - nominal|
    std::optional<double> MaxDeviationMs;
};

CadenceFigures MeasureCadence(const std::vector<BenchClock::time_point>& pollArrivals,
                              std::chrono::milliseconds nominalInterval);

struct IndicatorChange {
    BenchClock::time_point At;
    QString Text;
};

struct LatencyFigures {
    std::size_t Replies = 0;
    std::size_t Changes = 0;
    std::size_t Matched = 0; // changes traced back to a reply
    std::optional<double> P50Ms, P99Ms, MaxMs;
};

// replyTexts[i]: the indicator text of reply numbers i, i + cycle, i + 2 cycle
// and so on, with cycle = replyTexts.size(). Each change (a reply handed
// over, a text set, a text painted) is put down to the reply with its text
// written nearest in time.
LatencyFigures MeasureReplyToIndicator(const std::vector<BenchClock::time_point>& replyWrites,
                                       const std::vector<IndicatorChange>& changes,
                                       const std::vector<QString>& replyTexts);

// What the program's threads cost over a span of time.
struct ActivityFigures {
    std::chrono::nanoseconds Used{};                // CPU time
    std::chrono::nanoseconds UserInterfaceThread{}; // part of Used
    std::uint64_t ContextSwitches = 0;              // voluntary and involuntary, every thread
    std::uint64_t VoluntaryContextSwitches = 0;     // part of ContextSwitches: a thread slept and was woken
    std::uint64_t UserInterfaceContextSwitches = 0; // part of ContextSwitches
    std::uint64_t ThreadsStarted = 0;
    std::chrono::nanoseconds Wall{};

    double PercentOfOneCore() const { return PercentOfOneCore(Used); }
    double MillisecondsPerMinute() const;
    double PercentOfOneCore(std::chrono::nanoseconds used) const;
    double PerSecond(std::uint64_t count) const;
};
