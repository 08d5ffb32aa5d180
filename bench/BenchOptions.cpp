/*
 * Turns the benchmark's arguments into a full set of options, a wish for help or one error
 * message. The arguments are read once from left to right, and the first help flag or mistake ends
 * the reading. Values collect in a local set that starts from the defaults and is handed over only
 * at the end, so a caller never sees options half read. The usage text repeats the names, ranges
 * and defaults by hand, so a change to any of them has to be made there as well.
 */
#include "bench/BenchOptions.h"

#include <charconv>

namespace {

constexpr int MaxSeconds = 3600;
constexpr int MaxStarts = 100;

// Accepts a number only if it fills the whole text: "60" passes, while "60s", " 60", "+60" and an
// empty text do not. One too large for int is refused by from_chars, and "-5" is read but then
// fails the range.
std::optional<int> ParseNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

// Expects the arguments without the program's own name, which would be refused as an unknown
// option. An option given twice keeps its last value.
ParsedBenchCommandLine ParseBenchCommandLine(std::span<const std::string_view> arguments)
{
    ParsedBenchCommandLine result;
    BenchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Seen only where an option may stand: in "--seconds --help" the second word is taken as
        // the value and refused as a number.
        if (argument == "--help" || argument == "-h") {
            result.HelpWanted = true;
            return result;
        }
        // Each known option sets exactly one of these two, and that choice decides below whether
        // its value is kept as text or parsed.
        int* number = nullptr;
        std::string* text = nullptr;
        int lowest = 0;
        int highest = MaxSeconds;
        std::string what = "a number of seconds";
        if (argument == "--seconds") {
            number = &options.PollingSeconds;
            // Polling needs at least one second; the other two numbers may be 0.
            lowest = 1;
        } else if (argument == "--after-hangup") {
            number = &options.AfterHangUpSeconds;
        } else if (argument == "--starts") {
            number = &options.Starts;
            highest = MaxStarts;
            what = "a number of starts";
        } else if (argument == "--window") {
            text = &options.Window;
        } else if (argument == "--program") {
            text = &options.Program;
        } else {
            result.Error = "unknown option " + std::string(argument);
            return result;
        }
        if (i + 1 == arguments.size()) {
            result.Error = std::string(argument) + " needs a value";
            return result;
        }
        const std::string_view value = arguments[++i];
        if (text != nullptr) {
            // --program takes any text, even an empty one, which means the default program.
            if (argument == "--window" && value != "xcb" && value != "offscreen") {
                result.Error = "--window: " + std::string(value) + " is neither xcb nor offscreen";
                return result;
            }
            *text = std::string(value);
            continue;
        }
        const std::optional<int> parsed = ParseNumber(value, lowest, highest);
        if (!parsed) {
            // "--seconds 0" gives "--seconds: 0 is not a number of seconds from 1 to 3600".
            result.Error = std::string(argument) + ": " + std::string(value) + " is not " + what + " from "
                + std::to_string(lowest) + " to " + std::to_string(highest);
            return result;
        }
        *number = *parsed;
    }
    result.Options = options;
    return result;
}

std::string BenchUsageText()
{
    return R"(Usage: vlagomer-bench [--seconds N] [--after-hangup N] [--starts N]
                      [--window xcb|offscreen] [--program PATH]

Measures the program against an instrument played by the benchmark itself on
a pseudo-terminal. The real main window is created, the port box gets the
terminal's path and "Открыть порт" is clicked; the instrument answers every
poll at once with a status frame whose temperature differs from the one
before, so an indicator changes on every poll. After the polling time the
instrument hangs up (the terminal is closed, as when an adapter is unplugged)
and the program is watched for a while longer.

The window is measured on the X display when there is one (DISPLAY set; Xvfb
will do), and offscreen, each in a process of its own; then the program's own
start-up is timed on the display. scripts/bench runs all of it under Xvfb.

Printed, each beside its target and the figure of a peer program (the Qt
serial terminal, measured side by side under Xvfb):
  poll interval on the wire over the polling time: mean (within 1 % of
    500 ms), the 99th percentile of its deviation from 500 ms, and the
    shortest
  time from the last byte of a status reply to the new values on screen
    (the temperature indicator painted with its new text), 50th and 99th
    percentile, and on the way there to the reply on the window's thread
    (the reply rule's quiet after the last byte and the hand-over) and to
    the indicator's new text (the decoding)
  CPU time of the program's threads (the instrument's own thread left out)
    while polling, as a share of one core and in ms per minute, with the
    share of the user-interface thread
  wake-ups: context switches of the program's threads per second
  threads started per second
  resident memory at the end of polling
  CPU, wake-ups and threads started after the hang-up
  start-up: from the exec of the program to its window mapped, warm

The benchmark never fails on a missed target; it exits with 1 only when it
cannot run at all.

Options:
  --seconds N        poll for N seconds (1 to 3600, default 60)
  --after-hangup N   measure N seconds after the hang-up (0 to 3600, default 30)
  --starts N         time N warm starts (0 to 100, default 5)
  --window PLATFORM  measure the window on this platform only, in this process
  --program PATH     the program to start (default: app/vlagomer of this build)
  -h, --help         show this text
)";
}
