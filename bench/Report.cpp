#include "bench/Report.h"

#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>

namespace {

struct Row {
    std::string Figure;
    std::optional<double> Value;
    std::string Unit;
    int Decimals = 3;
    std::string Target;           // as printed
    std::optional<double> AtMost; // the target's bound, in Unit
    std::string Note;
};

std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

double Rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

void PrintRow(std::ostream& out, const Row& row)
{
    const std::string measured = row.Value ? Fixed(*row.Value, row.Decimals) + " " + row.Unit : "-";
    std::string verdict;
    if (row.AtMost && row.Value)
        verdict = Rounded(*row.Value, row.Decimals) <= *row.AtMost ? "met" : "MISSED";
    std::ostringstream line;
    line << "  " << std::left << std::setw(44) << row.Figure << std::right << std::setw(12) << measured << "   "
         << std::left << std::setw(12) << row.Target << std::setw(8) << verdict << row.Note;
    std::string text = line.str();
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
}

std::string CpuNote(const CpuFigures& cpu)
{
    return "(" + Fixed(cpu.MillisecondsPerMinute(), 1) + " ms per minute; user-interface thread "
        + Fixed(cpu.PercentOfOneCore(cpu.UserInterfaceThread), 3) + " %)";
}

} // namespace

void PrintReport(std::ostream& out, const BenchResults& results)
{
    const CadenceFigures& cadence = results.Cadence;
    const LatencyFigures& latency = results.ReplyToIndicator;

    out << "vlagomer-bench: " << results.PollingSeconds << " s of polling over " << results.Path << ", then "
        << results.AfterHangUpSeconds << " s after the instrument hung up\n\n";
    out << "  " << std::left << std::setw(44) << "figure" << std::right << std::setw(12) << "measured" << "   "
        << "target\n";
    PrintRow(out, {"poll interval on the wire, mean", cadence.MeanIntervalMs, "ms", 3, "500 ms", {}, {}});
    PrintRow(out, {"poll interval deviation from 500 ms, p99", cadence.P99DeviationMs, "ms", 3, "<= 2 ms", 2.0, {}});
    PrintRow(out, {"reply's last byte to indicator text, p50", latency.P50Ms, "ms", 3, "", {}, {}});
    PrintRow(out, {"reply's last byte to indicator text, p99", latency.P99Ms, "ms", 3, "<= 1 ms", 1.0, {}});
    PrintRow(out, {"program's CPU while polling", results.PollingCpu.PercentOfOneCore(), "%", 3, "<= 0.2 %", 0.2,
                   CpuNote(results.PollingCpu)});
    if (results.AfterHangUpSeconds > 0)
        PrintRow(out, {"program's CPU after the hang-up", results.AfterHangUpCpu.PercentOfOneCore(), "%", 3, "0 %",
                       0.0, CpuNote(results.AfterHangUpCpu)});
    out << "\n  CPU in % of one core; a figure meets its target when its value as printed does.\n";

    out << "  polls " << cadence.Polls << ", replies " << latency.Replies << ", indicator changes " << latency.Changes
        << " (" << latency.Matched << " traced to a reply)";
    if (cadence.MaxDeviationMs)
        out << "; largest interval deviation " << Fixed(*cadence.MaxDeviationMs, 3) << " ms";
    if (latency.MaxMs)
        out << ", largest reply-to-indicator time " << Fixed(*latency.MaxMs, 3) << " ms";
    out << '\n';
    if (cadence.Polls == 0)
        out << "  No poll frame arrived: the program did not open the port or does not poll.\n";
    if (!results.PeerFailure.empty())
        out << "  The instrument stopped answering early: " << results.PeerFailure << '\n';
}
