/*
 * Reduces the recorded moments of polls, replies and indicator changes to intervals, latencies,
 * percentiles and rates. Time differences become fractional milliseconds first, so nothing is
 * rounded to whole ones before the statistics. The rates of activity answer zero for a span of no
 * length instead of dividing by it.
 */
#include "bench/Figures.h"

#include "bench/Statistics.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Milliseconds(BenchClock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

} // namespace

// Polls at 0, 500 and 1002 ms with a nominal 500 give the intervals 500 and 502 and the deviations
// 0 and 2. A single poll gives no interval, and the shortest one then stays empty.
CadenceFigures MeasureCadence(const std::vector<BenchClock::time_point>& pollArrivals,
                              std::chrono::milliseconds nominalInterval)
{
    CadenceFigures figures;
    figures.Polls = pollArrivals.size();
    std::vector<double> intervals, deviations;
    for (std::size_t i = 1; i < pollArrivals.size(); ++i) {
        const double interval = Milliseconds(pollArrivals[i] - pollArrivals[i - 1]);
        intervals.push_back(interval);
        deviations.push_back(std::abs(interval - Milliseconds(nominalInterval)));
    }
    figures.MeanIntervalMs = Mean(intervals);
    if (!intervals.empty())
        figures.ShortestIntervalMs = *std::min_element(intervals.begin(), intervals.end());
    figures.P99DeviationMs = Percentile(deviations, 99);
    figures.MaxDeviationMs = Percentile(deviations, 100);
    return figures;
}

LatencyFigures MeasureReplyToIndicator(const std::vector<BenchClock::time_point>& replyWrites,
                                       const std::vector<IndicatorChange>& changes,
                                       const std::vector<QString>& replyTexts)
{
    LatencyFigures figures;
    figures.Replies = replyWrites.size();
    figures.Changes = changes.size();
    // The texts must differ within a cycle: a repeated one would keep only its last index.
    QHash<QString, std::size_t> cycleIndex;
    for (std::size_t i = 0; i < replyTexts.size(); ++i)
        cycleIndex.insert(replyTexts[i], i);

    std::vector<double> latencies;
    for (const IndicatorChange& change : changes) {
        const auto found = cycleIndex.constFind(change.Text);
        if (found == cycleIndex.cend())
            continue;
        std::optional<double> nearest;
        // With 200 texts, index 3 stands for replies 3, 203, 403 and so on. The latency keeps its
        // sign, negative for a change stamped before the write; nearness is judged without it.
        for (std::size_t n = *found; n < replyWrites.size(); n += replyTexts.size()) {
            const double latency = Milliseconds(change.At - replyWrites[n]);
            if (!nearest || std::abs(latency) < std::abs(*nearest))
                nearest = latency;
        }
        if (nearest)
            latencies.push_back(*nearest);
    }
    figures.Matched = latencies.size();
    figures.P50Ms = Percentile(latencies, 50);
    figures.P99Ms = Percentile(latencies, 99);
    figures.MaxMs = Percentile(latencies, 100);
    return figures;
}

double ActivityFigures::PercentOfOneCore(std::chrono::nanoseconds used) const
{
    if (Wall.count() <= 0)
        return 0.0;
    // Several threads together can pass 100.
    return 100.0 * static_cast<double>(used.count()) / static_cast<double>(Wall.count());
}

double ActivityFigures::MillisecondsPerMinute() const
{
    // 5 % of a core is 3000 ms a minute.
    return PercentOfOneCore() / 100.0 * 60'000.0;
}

double ActivityFigures::PerSecond(std::uint64_t count) const
{
    if (Wall.count() <= 0)
        return 0.0;
    return static_cast<double>(count) / std::chrono::duration<double>(Wall).count();
}
