/*
 * Turns the simulator's command line into a filled set of options, an error text, or a request for
 * help or the version. Options with a value and plain flags sit in two tables of small functions,
 * which write into one shared SimOptions while a single loop walks the arguments. That set is
 * moved into the result only after the whole line has passed, so an error never comes with
 * half-read options. Paths are only stored here; nothing is opened.
 */
#include "sim/SimOptions.h"

#include "protocol/ValueRanges.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>

namespace sim {

namespace {

// Bounds each burst size on its own, not their sum: "--split 4096,4096" passes.
constexpr std::size_t MaxFaultBytes = 4096;
// One hour. The hang-up time shares this limit, divided by 1000 to give 3600 seconds.
constexpr long long MaxMilliseconds = 3'600'000;

// Accepts a text only if all of it is one number from lowest to highest, both included.
// std::from_chars skips no leading blanks, takes no plus sign and ignores the locale, so " 5" and
// "+5" fail, as does "-1" for an unsigned type.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, Number lowest, Number highest)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for the type comes back as an error, not wrapped round. The end check
    // refuses trailing characters: "16ms" stops at the 'm'.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    // std::from_chars also reads "nan" and "inf". NaN compares false with both bounds, so without
    // this test it would pass the range check below.
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Reads a comma list piece by piece: "8,8,4" gives 8, 8 and 4. One bad piece refuses the whole
// list. An empty piece, as in "8,,4" or "8,", is no number, and the lower bound of 1 keeps out
// bursts of no bytes.
std::optional<std::vector<std::size_t>> ParseSizes(std::string_view text)
{
    std::vector<std::size_t> sizes;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma, find gives npos and substr takes all that is left, which is the last
        // piece.
        const auto size = ParseNumber<std::size_t>(text.substr(0, comma), 1, MaxFaultBytes);
        if (!size)
            return std::nullopt;
        sizes.push_back(*size);
        if (comma == std::string_view::npos)
            return sizes;
        text.remove_prefix(comma + 1);
    }
}

// Callers pass at most MaxMilliseconds, so the product stays at or below 3.6 billion, which needs
// the 64-bit type.
Microseconds FromMilliseconds(long long milliseconds)
{
    return Microseconds(milliseconds * 1000);
}

} // namespace

// The first argument that settles the outcome ends the parse: an error before "--help" is
// reported, one after it is never seen. When an option is repeated, the later value replaces the
// earlier one.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments)
{
    SimOptions options;
    ParsedCommandLine result;

    using Apply = std::function<bool(std::string_view)>; // false: the value does not fit
    // These functions hold references to the local options, so they must not outlive this call.
    const std::map<std::string_view, Apply, std::less<>> withValue = {
        {"--device", [&](std::string_view v) { options.Device = v; return !v.empty(); }},
        {"--link", [&](std::string_view v) { options.Link = v; return !v.empty(); }},
        {"--table", [&](std::string_view v) { options.TablePath = v; return !v.empty(); }},
        {"--code", [&](std::string_view v) {
             // The codes an instrument can be given (the identification write).
             constexpr ValueRange codes = RangeOf(ValueKind::AccessCode);
             // The range is checked on the wider type first; narrowing before the check would let
             // a large number wrap into a valid code.
             const auto code = ParseNumber<unsigned>(v, static_cast<unsigned>(codes.Lowest),
                                                     static_cast<unsigned>(codes.Highest));
             if (code)
                 options.Start.AccessCode = static_cast<std::uint16_t>(*code);
             return code.has_value();
         }},
        {"--seed", [&](std::string_view v) {
             options.Seed = ParseNumber<std::uint32_t>(v, 0, std::numeric_limits<std::uint32_t>::max());
             return options.Seed.has_value();
         }},
        {"--delay", [&](std::string_view v) {
             const auto ms = ParseNumber<long long>(v, 0, MaxMilliseconds);
             if (ms)
                 options.Faults.Delay = FromMilliseconds(*ms);
             return ms.has_value();
         }},
        {"--split", [&](std::string_view v) {
             auto sizes = ParseSizes(v);
             if (sizes)
                 options.Faults.Split = std::move(*sizes);
             return sizes.has_value();
         }},
        {"--split-pause", [&](std::string_view v) {
             const auto ms = ParseNumber<long long>(v, 0, MaxMilliseconds);
             if (ms)
                 options.Faults.SplitPause = FromMilliseconds(*ms);
             return ms.has_value();
         }},
        {"--extra", [&](std::string_view v) {
             const auto count = ParseNumber<std::size_t>(v, 0, MaxFaultBytes);
             if (count)
                 options.Faults.Extra = *count;
             return count.has_value();
         }},
        {"--garbage", [&](std::string_view v) {
             const auto count = ParseNumber<std::size_t>(v, 0, MaxFaultBytes);
             if (count)
                 options.Faults.Garbage = *count;
             return count.has_value();
         }},
        {"--hangup-after", [&](std::string_view v) {
             // Fractions are allowed: "0.5" becomes 500000 microseconds.
             const auto seconds = ParseNumber<double>(v, 0.0, MaxMilliseconds / 1000.0);
             if (seconds)
                 options.HangupAfter = Microseconds(std::llround(*seconds * 1e6));
             return seconds.has_value();
         }},
    };
    const std::map<std::string_view, std::function<void()>, std::less<>> flags = {
        {"--empty-table", [&] { options.Start.EmptyTable = true; }},
        {"--steady", [&] { options.Steady = true; }},
        {"--silent", [&] { options.Faults.Silent = true; }},
        {"--realtime", [&] { options.Faults.Realtime = true; }},
        {"--verbose", [&] { options.Verbose = true; }},
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Compared before the split at '=', so "--help=x" ends as an unknown option.
        if (argument == "--help" || argument == "-h") {
            result.HelpWanted = true;
            return result;
        }
        if (argument == "--version") {
            result.VersionWanted = true;
            return result;
        }
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits: "--link=a=b" carries the value "a=b". "--link=" carries an
        // empty value, which is not the same as none and does not draw on the next argument.
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        if (const auto flag = flags.find(argument); flag != flags.end()) {
            if (inlineValue) {
                result.Error = std::string(argument) + " takes no value";
                return result;
            }
            flag->second();
            continue;
        }
        const auto option = withValue.find(argument);
        if (option == withValue.end()) {
            result.Error = "unknown option " + std::string(arguments[i]);
            return result;
        }
        if (!inlineValue) {
            if (i + 1 == arguments.size()) {
                result.Error = std::string(argument) + " needs a value";
                return result;
            }
            // The next argument is taken as it stands, even with leading dashes, so "--delay -5"
            // is reported as a bad value. Advancing i keeps the loop from reading it again as an
            // option.
            inlineValue = arguments[++i];
        }
        if (!option->second(*inlineValue)) {
            result.Error = "bad value for " + std::string(argument) + ": '" + std::string(*inlineValue) + "'";
            return result;
        }
    }
    // Checked after the loop, so the two options clash in either order.
    if (!options.TablePath.empty() && options.Start.EmptyTable) {
        result.Error = "--table and --empty-table exclude each other";
        return result;
    }
    result.Options = std::move(options);
    return result;
}

// The limits and defaults in this text are written by hand. A change to the default access code,
// MaxGradeRows or the default SplitPause needs the same change here.
std::string UsageText()
{
    return R"(Usage: vlagomer-sim [options]

Simulates the moisture meter at the far end of a serial line, for trying out,
training and demonstrating vlagomer without the instrument. It answers polls
and commands with status frames whose water content and temperature wander
slowly, keeps a grade table that the program can write and read back, and can
inject faults on the line.

It opens a new pseudo-terminal (or the serial device given), prints the
terminal's path on one line of standard output, and runs until interrupted.

Line:
  --device PATH        answer on this serial device (9600 8N1) instead of a
                       new pseudo-terminal
  --link PATH          publish a symbolic link PATH to the terminal, replacing
                       an old link there; removed at exit
  --realtime           pace replies as a 9600 baud line does (about 1 ms a byte)

Instrument:
  --code N             access code the instrument reports (0-30000, default 1234)
  --empty-table        start with no grades stored
  --table FILE.lbr     start with the grades of a grade list file as the
                       program saves it (named lines, at most 31)
  --steady             readings hold still instead of wandering
  --seed N             seed of the reading noise and the random fault bytes
  --verbose            print every frame received and every reply on stderr,
                       each command also in words, grade rows decoded
                       (index, name, A, B, C)

Faults:
  --silent             never answer
  --delay MS           answer MS milliseconds late
  --split N[,M...]     send each reply in bursts of N, M, ... bytes (the rest
                       goes last) with a pause between bursts
  --split-pause MS     that pause (default 16, as a USB adapter's latency
                       timer holds bytes up)
  --extra N            append N random bytes to each reply
  --garbage N          send N random bytes before each reply
  --hangup-after S     after S seconds close the line and exit; on a
                       pseudo-terminal the program sees its device vanish

  -h, --help           show this help
  --version            show the version
)";
}

} // namespace sim
