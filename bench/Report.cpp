/*
 * Turns the finished measurements into a plain-text table, one line for each figure with its
 * target, verdict and peer figure. Each section builds rows and hands them to PrintRow, which
 * formats the value and judges it, and PrintLine then sets the columns. The column heads go
 * through the same PrintLine, so they stay in line with the rows. A figure that could not be
 * measured travels as an empty optional and comes out as "-" with no verdict. Nothing is kept
 * between calls, so the order of sections is the caller's, with the heads printed first.
 */
#include "bench/Report.h"

#include "bench/Statistics.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

// A minimum width: a longer label is not cut but pushes its own row's columns to the right.
constexpr int FigureWidth = 46;

// Filled by position, so the order of the members matters. AtLeast comes last with a default,
// which lets rows without a lower bound leave it out. Target is only text: the verdict comes from
// AtMost and AtLeast, and the two must be kept in step by hand.
struct Row {
    std::string Figure;
    std::optional<double> Value;
    std::string Unit;
    int Decimals = 3;
    std::string Target;           // as printed
    std::optional<double> AtMost; // the target's bounds, in Unit
    std::string Peer;             // the peer program's figure, as measured beside it; or empty
    std::string Note;
    std::optional<double> AtLeast{};
};

// The Qt serial terminal, measured side by side with this program on the
// same kind of machine, under Xvfb, 120 s connected at 2 Hz.
namespace peer {
// Ready-made text that is printed as it stands and takes no part in a verdict.
const std::string PollingCpu = "1.1 %";
const std::string WakeUps = "16-18 /s";
const std::string Resident = "90 MB";
const std::string AfterHangUpCpu = "96-98 %";
const std::string Startup = "156-191 ms";
} // namespace peer

std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// Brings a value to the precision it is printed with, so that the verdict agrees with the number
// the reader sees.
double Rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

void PrintLine(std::ostream& out, const std::string& figure, const std::string& measured, const std::string& target,
               const std::string& verdict, const std::string& peer, const std::string& note)
{
    // The line is built apart from the output so that its padding can be trimmed and the alignment
    // flags don't stay set on the caller's stream.
    std::ostringstream line;
    line << "  " << std::left << std::setw(FigureWidth) << figure << std::right << std::setw(12) << measured << "   "
         << std::left << std::setw(12) << target << std::setw(8) << verdict << std::setw(12) << peer << note;
    std::string text = line.str();
    // Drops the padding of empty last columns. For a line of spaces only, npos + 1 wraps to 0 and
    // the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
}

void PrintRow(std::ostream& out, const Row& row)
{
    const std::string measured = row.Value ? Fixed(*row.Value, row.Decimals) + " " + row.Unit : "-";
    std::string verdict;
    // Without a value or without any bound the verdict stays blank, which is neither met nor
    // missed.
    if ((row.AtMost || row.AtLeast) && row.Value) {
        const double printed = Rounded(*row.Value, row.Decimals);
        // A bound that is not set counts as kept. With 3 decimals and a limit of 505, 505.0004
        // becomes 505.000 and is met, while 505.0006 becomes 505.001 and is missed.
        const bool met = (!row.AtMost || printed <= *row.AtMost) && (!row.AtLeast || printed >= *row.AtLeast);
        verdict = met ? "met" : "MISSED";
    }
    PrintLine(out, row.Figure, measured, row.Target, verdict, row.Peer.empty() ? "-" : row.Peer, row.Note);
}

std::string CpuNote(const ActivityFigures& activity)
{
    return "(" + Fixed(activity.MillisecondsPerMinute(), 1) + " ms per minute; user-interface thread "
        + Fixed(activity.PercentOfOneCore(activity.UserInterfaceThread), 3) + " %)";
}

// The row itself shows both kinds of switches together; this note gives the voluntary share and
// that of the user-interface thread.
std::string WakeUpNote(const ActivityFigures& activity)
{
    return "(voluntary " + Fixed(activity.PerSecond(activity.VoluntaryContextSwitches), 1)
        + " /s; user-interface thread " + Fixed(activity.PerSecond(activity.UserInterfaceContextSwitches), 1) + " /s)";
}

} // namespace

void PrintReportHead(std::ostream& out)
{
    PrintLine(out, "figure", "measured", "target", "", "peer", "");
}

void PrintReport(std::ostream& out, const BenchResults& results)
{
    const CadenceFigures& cadence = results.Cadence;
    const LatencyFigures& latency = results.ReplyToIndicator;
    // Any platform name but exactly "offscreen" counts as a display, which decides both the peer
    // column and the CPU target.
    const bool onDisplay = results.Platform != "offscreen";
    // The peer was measured on a display only.
    const auto onDisplayPeer = [onDisplay](const std::string& figure) { return onDisplay ? figure : std::string(); };

    out << "\n" << results.Platform << ": " << results.PollingSeconds << " s of polling over " << results.Path
        << ", then " << results.AfterHangUpSeconds << " s after the instrument hung up\n";
    // The two empty braces stand for Peer and Note, so that the last value lands in AtLeast.
    PrintRow(out, {"poll interval on the wire, mean", cadence.MeanIntervalMs, "ms", 3, "495-505 ms", 505.0, {}, {},
                   495.0});
    PrintRow(out, {"poll interval deviation from 500 ms, p99", cadence.P99DeviationMs, "ms", 3, "<= 2 ms", 2.0, {}, {}});
    PrintRow(out, {"poll interval, shortest", cadence.ShortestIntervalMs, "ms", 3, ">= 250 ms", {}, {}, {}, 250.0});
    // The hand-over holds the reply rule's quiet after the last byte; the
    // rest is the program's own.
    const auto latencyRows = [&out](const std::string& to, const LatencyFigures& figures, const std::string& target,
                                    std::optional<double> atMost) {
        PrintRow(out, {"reply's last byte to " + to + ", p50", figures.P50Ms, "ms", 3, "", {}, {}, {}});
        PrintRow(out, {"reply's last byte to " + to + ", p99", figures.P99Ms, "ms", 3, target, atMost, {}, {}});
    };
    // The three stages follow a reply on its way to the screen; only the last has a limit, so the
    // others get no verdict.
    latencyRows("window's thread", results.ReplyHandedOver, "", {});
    latencyRows("indicator text", latency, "", {});
    latencyRows("indicator painted", results.ReplyToScreen, "<= 30 ms", 30.0);

    const ActivityFigures& polling = results.Polling;
    // Used for both the printed target and the bound, so the two cannot differ.
    const double cpuTarget = onDisplay ? 0.15 : 0.1;
    PrintRow(out, {"CPU while polling", polling.PercentOfOneCore(), "%", 3, "<= " + Fixed(cpuTarget, 2) + " %",
                   cpuTarget, onDisplayPeer(peer::PollingCpu), CpuNote(polling)});
    PrintRow(out, {"wake-ups while polling", polling.PerSecond(polling.ContextSwitches), "/s", 1, "<= 8 /s", 8.0,
                   onDisplayPeer(peer::WakeUps), WakeUpNote(polling)});
    // A rate below 0.005 prints as 0.00 and meets the target, so the note also gives the plain
    // count.
    PrintRow(out, {"threads started while polling", polling.PerSecond(polling.ThreadsStarted), "/s", 2, "0 /s", 0.0,
                   {}, "(" + std::to_string(polling.ThreadsStarted) + " in all)"});
    // Stays empty when the size is unknown, which prints "-" instead of a false 0 MB.
    std::optional<double> residentMegabytes;
    if (results.ResidentBytes)
        residentMegabytes = static_cast<double>(*results.ResidentBytes) / (1024.0 * 1024.0);
    PrintRow(out, {"resident memory after " + std::to_string(results.PollingSeconds) + " s connected",
                   residentMegabytes, "MB", 1, "<= 35 MB", 35.0, onDisplayPeer(peer::Resident), {}});
    // With no time spent after the hang-up there is no span to take rates over, so these rows are
    // left out.
    if (results.AfterHangUpSeconds > 0) {
        const ActivityFigures& after = results.AfterHangUp;
        PrintRow(out, {"CPU after the hang-up", after.PercentOfOneCore(), "%", 3, "<= 0.02 %", 0.02,
                       onDisplayPeer(peer::AfterHangUpCpu), CpuNote(after)});
        PrintRow(out, {"wake-ups after the hang-up", after.PerSecond(after.ContextSwitches), "/s", 1, "<= 5 /s", 5.0,
                       {}, WakeUpNote(after)});
        PrintRow(out, {"threads started after the hang-up", after.PerSecond(after.ThreadsStarted), "/s", 2, "0 /s",
                       0.0, {}, "(" + std::to_string(after.ThreadsStarted) + " in all)"});
    }

    const LatencyFigures& screen = results.ReplyToScreen;
    out << "  polls " << cadence.Polls << ", replies " << latency.Replies << ", handed over "
        << results.ReplyHandedOver.Matched << ", indicator changes " << latency.Changes << " (" << latency.Matched
        << " traced to a reply), paints of a new text " << screen.Changes << " (" << screen.Matched << " traced)";
    if (cadence.MaxDeviationMs)
        out << "; largest interval deviation " << Fixed(*cadence.MaxDeviationMs, 3) << " ms";
    if (screen.MaxMs)
        out << ", largest reply-to-paint time " << Fixed(*screen.MaxMs, 3) << " ms";
    out << '\n';
    if (cadence.Polls == 0)
        out << "  No poll frame arrived: the program did not open the port or does not poll.\n";
    if (!results.PeerFailure.empty())
        out << "  The instrument stopped answering early: " << results.PeerFailure << '\n';
}

void PrintStartupReport(std::ostream& out, const StartupFigures& startup)
{
    const std::size_t starts = startup.Milliseconds.size();
    out << "\nstart-up of the program on the display, " << starts << " warm starts\n";
    // By nearest rank the median is one of the measured starts: of four, the second fastest. With
    // no starts it is empty.
    const std::optional<double> median = Percentile(startup.Milliseconds, 50);
    std::string note;
    if (starts > 0) {
        // Guarded by the count, since for an empty list both iterators would be the end and must
        // not be dereferenced.
        const auto [fastest, slowest] = std::minmax_element(startup.Milliseconds.begin(), startup.Milliseconds.end());
        note = "(" + Fixed(*fastest, 1) + " to " + Fixed(*slowest, 1) + " ms)";
    }
    PrintRow(out, {"exec to window mapped, median", median, "ms", 1, "<= 70 ms", 70.0, peer::Startup, note});
    PrintRow(out, {"CPU time of a start, median", Percentile(startup.CpuMilliseconds, 50), "ms", 1, "", {}, {},
                   "(from the exec until stopped once its window was mapped)"});
    // Printed in addition to the rows, which still cover the starts that were measured.
    if (!startup.Failure.empty())
        out << "  Not measured in full: " << startup.Failure << '\n';
}

void PrintNotMeasured(std::ostream& out, const std::string& section, const std::string& reason)
{
    out << "\n" << section << ": not measured: " << reason << '\n';
}
