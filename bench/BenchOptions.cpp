#include "bench/BenchOptions.h"

#include <charconv>

namespace {

constexpr int MaxSeconds = 3600;

std::optional<int> ParseSeconds(std::string_view text, int lowest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < lowest || value > MaxSeconds)
        return std::nullopt;
    return value;
}

} // namespace

ParsedBenchCommandLine ParseBenchCommandLine(std::span<const std::string_view> arguments)
{
    ParsedBenchCommandLine result;
    BenchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            result.HelpWanted = true;
            return result;
        }
        int* target = nullptr;
        int lowest = 0;
        if (argument == "--seconds") {
            target = &options.PollingSeconds;
            lowest = 1;
        } else if (argument == "--after-hangup") {
            target = &options.AfterHangUpSeconds;
        } else {
            result.Error = "unknown option " + std::string(argument);
            return result;
        }
        if (i + 1 == arguments.size()) {
            result.Error = std::string(argument) + " needs a number of seconds";
            return result;
        }
        const std::string_view value = arguments[++i];
        const std::optional<int> seconds = ParseSeconds(value, lowest);
        if (!seconds) {
            result.Error = std::string(argument) + ": " + std::string(value) + " is not a number of seconds from "
                + std::to_string(lowest) + " to " + std::to_string(MaxSeconds);
            return result;
        }
        *target = *seconds;
    }
    result.Options = options;
    return result;
}

std::string BenchUsageText()
{
    return R"(Usage: vlagomer-bench [--seconds N] [--after-hangup N]

Measures the program's serial exchange against an instrument played by the
benchmark itself on a pseudo-terminal. The real main window is created, the
port box gets the terminal's path and "Открыть порт" is clicked; the
instrument answers every poll at once with a status frame whose temperature
differs from the one before. After the polling time the instrument hangs up
(the terminal is closed, as when an adapter is unplugged) and the program is
watched for a while longer.

Printed, each beside its target:
  poll interval on the wire: mean, and the 99th percentile of its deviation
    from 500 ms
  time from the last byte of a reply to the new text of the temperature
    indicator: 50th and 99th percentile
  CPU time of the program's threads (the instrument's own thread left out)
    while polling, as a share of one core and in ms per minute, with the
    share of the user-interface thread
  the same after the hang-up

The benchmark never fails on a missed target; it exits with 1 only when it
cannot run at all.

Options:
  --seconds N        poll for N seconds (1 to 3600, default 60)
  --after-hangup N   measure N seconds after the hang-up (0 to 3600, default 10)
  -h, --help         show this text

Without a display set, the window is created offscreen (QT_QPA_PLATFORM=offscreen).
)";
}
