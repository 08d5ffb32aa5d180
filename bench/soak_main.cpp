// vlagomer-soak: the real main window, offscreen, polls an instrument whose
// replies are now and then broken (silence, replies in bursts, extra bytes,
// garbage before the reply) and which is unplugged and plugged in again every
// few minutes, after which the user closes and opens the port. Counts polls,
// replies sent and replies shown, samples memory, threads and descriptors
// every 10 s, and prints the figures: every reply sent in a quiet stretch must
// be shown, and nothing may grow.
#include "app/Application.h"
#include "app/ToolkitEnvironment.h"
#include "app/MainWindow.h"
#include "bench/CpuClock.h"
#include "bench/ProcessSample.h"
#include "bench/SoakInstrument.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct SoakOptions {
    std::chrono::seconds Duration = 3600s;
    std::chrono::seconds ReplugEvery = 300s;
    std::uint32_t Seed = 1;
};

constexpr const char* Usage =
    "usage: vlagomer-soak [--seconds N] [--replug-every N] [--seed N]\n"
    "  --seconds N       how long to run (default 3600)\n"
    "  --replug-every N  unplug the instrument and open the port again every N s (default 300)\n"
    "  --seed N          of the fault sequence and the fault bytes (default 1)\n";

// Options come as pairs of name and value, so a name without a value, such as a lone --help,
// fails. On failure the options may be half filled in, and the caller must not use them.
bool ParseOptions(int argc, char** argv, SoakOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string_view text = argv[++i];
        unsigned long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number above 0: 10x stops short of the end, and 0 is refused
        // for the seed as well.
        if (error != std::errc() || end != text.data() + text.size() || value == 0)
            return false;
        if (name == "--seconds")
            options.Duration = std::chrono::seconds(value);
        else if (name == "--replug-every")
            options.ReplugEvery = std::chrono::seconds(value);
        else if (name == "--seed")
            options.Seed = static_cast<std::uint32_t>(value);
        else
            return false;
    }
    return true;
}

struct Fault {
    const char* Name;
    sim::ReplyFaults Faults;
};

// Each entry starts from default faults and changes only its own fields, so a stretch tests one
// kind of fault. Soak draws from the list by its size, and a new entry joins the draw without
// other changes.
std::vector<Fault> Faults()
{
    sim::ReplyFaults silence;
    silence.Silent = true;
    sim::ReplyFaults split;
    split.Split = {10, 12};
    split.Realtime = true;
    sim::ReplyFaults extra;
    extra.Extra = 7;
    sim::ReplyFaults garbage;
    garbage.Garbage = 5;
    sim::ReplyFaults late;
    late.Delay = 470ms;
    late.Realtime = true;
    return {{"silence", silence}, {"split", split}, {"extra", extra}, {"garbage", garbage}, {"late", late}};
}

// Soak runs on the window's own thread, so the window can handle events and show replies only
// during these calls.
void RunEventLoopFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double Mean(const std::vector<ProcessSample>& samples, std::size_t ProcessSample::*field)
{
    if (samples.empty())
        return 0;
    const double sum = std::accumulate(samples.begin(), samples.end(), 0.0,
                                       [&](double total, const ProcessSample& s) { return total + s.*field; });
    return sum / static_cast<double>(samples.size());
}

// Lowest and highest value of one field, chosen by member pointer so that threads and descriptors
// share the code: 9, 11, 10 gives {9, 11}.
std::pair<std::size_t, std::size_t> Range(const std::vector<ProcessSample>& samples, std::size_t ProcessSample::*field)
{
    if (samples.empty())
        return {0, 0};
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end(),
                                                 [&](const auto& a, const auto& b) { return a.*field < b.*field; });
    return {(*low).*field, (*high).*field};
}

// Works to three times kept in whole seconds since the start: the next sample, the next replug and
// the end of the present stretch. The loop checks them about once a second and collects what the
// instrument has sent; the figures are worked out after the line is closed.
int Soak(const SoakOptions& options)
{
    // Declared before the instrument and so destroyed after it: the thread has ended before the
    // folder with the link is removed.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    const std::string portName = folder.filePath(QStringLiteral("COM1")).toStdString();
    SoakInstrument instrument(portName, options.Seed);
    instrument.Plug();

    auto form = std::make_unique<MainWindow>();
    form->show();
    std::set<std::uint16_t> shown;
    std::uint64_t indicatorChanges = 0;
    QObject::connect(form->n3Indicator, &QLineEdit::textChanged, form.get(), [&](const QString& text) {
        ++indicatorChanges;
        // Text that is not a number becomes 0, which no reply carries.
        shown.insert(static_cast<std::uint16_t>(text.toUInt()));
    });
    form->portNameBox->setCurrentText(QString::fromStdString(portName));
    form->portButton->click();
    if (!form->portButton->isChecked())
        throw std::runtime_error("the port did not open");

    // The instrument seeds a generator of its own with the same number. Because the two are
    // separate, the order of stretches here does not depend on how many replies were planned.
    std::mt19937 random(options.Seed);
    const std::vector<Fault> faults = Faults();
    std::vector<SoakInstrument::SentReply> sent;
    std::vector<ProcessSample> samples;
    std::map<std::string, int> faultStretches;
    int replugs = 0;
    int replugsResumed = 0;

    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start); };
    const std::chrono::nanoseconds cpuAtStart = ProcessCpuTime();
    auto nextSample = 0s;
    auto nextReplug = options.ReplugEvery;
    // Matches the instrument's initial state of no faults and quiet replies; the first fault comes
    // after 30 s at the earliest.
    bool quietStretch = true;
    auto stretchEnds = 30s;
    std::cerr << "vlagomer-soak: " << options.Duration.count() << " s over " << portName << std::endl;

    while (elapsed() < options.Duration) {
        const auto now = elapsed();
        if (now >= nextSample) {
            samples.push_back(SampleThisProcess(now));
            // Steps from the planned time and not from now, so a sample taken at 11 s is still
            // followed by one due at 20 s.
            nextSample += 10s;
        }
        if (now >= nextReplug) {
            nextReplug += options.ReplugEvery;
            ++replugs;
            // Replies planned from here on may be lost with the line, so they are not marked
            // quiet.
            instrument.SetFaults({}, false);
            instrument.Unplug();
            RunEventLoopFor(3s); // the window notices the device has gone
            instrument.Plug();
            form->portButton->click(); // close
            form->portButton->click(); // open
            // Read after the port is reopened, so changes during the hang-up do not pass for
            // resumed readings.
            const std::uint64_t before = indicatorChanges;
            RunEventLoopFor(3s);
            if (form->portButton->isChecked() && indicatorChanges > before)
                ++replugsResumed;
            // Posing as a fault stretch that has just ended makes the next pass start a quiet one,
            // with its settling time, unless another replug is due first.
            quietStretch = false;
            stretchEnds = elapsed();
            continue;
        }
        if (now >= stretchEnds) {
            quietStretch = !quietStretch;
            if (quietStretch) {
                // Whatever a fault left on the line has gone after a poll or two.
                instrument.SetFaults({}, false);
                RunEventLoopFor(1500ms);
                // From now on new replies count as ones that must be shown. A stretch begun at 100
                // s ends between 120 and 160 s.
                instrument.SetFaults({}, true);
                stretchEnds = elapsed() + std::chrono::seconds(std::uniform_int_distribution(20, 60)(random));
            } else {
                const Fault& fault = faults[std::uniform_int_distribution<std::size_t>(0, faults.size() - 1)(random)];
                ++faultStretches[fault.Name];
                instrument.SetFaults(fault.Faults, false);
                stretchEnds = elapsed() + std::chrono::seconds(std::uniform_int_distribution(10, 40)(random));
            }
        }
        RunEventLoopFor(1s);
        for (const auto& reply : instrument.TakeSent())
            sent.push_back(reply);
    }
    // Replies planned in the closing 1.5 s count as sent but not as quiet, as the window may have
    // no time to show the last of them.
    instrument.SetFaults({}, false);
    RunEventLoopFor(1500ms); // the last replies reach the window
    for (const auto& reply : instrument.TakeSent())
        sent.push_back(reply);
    // One more sample outside the 10 s schedule, so the last window reaches the end of the run.
    samples.push_back(SampleThisProcess(elapsed()));
    // Taken before the port closes, so closing is not counted. The instrument's thread runs in
    // this process and its share is included.
    const std::chrono::nanoseconds cpu = ProcessCpuTime() - cpuAtStart;
    const auto wall = Clock::now() - start;
    form->portButton->click();
    instrument.Unplug();

    const std::size_t quietSent = static_cast<std::size_t>(
        std::count_if(sent.begin(), sent.end(), [](const auto& reply) { return reply.Quiet; }));
    // Counts a subset of quietSent, so the unsigned subtraction in the report cannot wrap.
    const std::size_t quietShown = static_cast<std::size_t>(std::count_if(
        sent.begin(), sent.end(), [&](const auto& reply) { return reply.Quiet && shown.contains(reply.Number); }));
    const std::size_t repliesShown = static_cast<std::size_t>(std::count_if(
        sent.begin(), sent.end(), [&](const auto& reply) { return shown.contains(reply.Number); }));

    // The first and the last ten minutes, or thirds of a shorter run.
    const auto window = std::min<std::chrono::seconds>(600s, options.Duration / 3);
    // With a run of 3600 s each window is 600 s long; with 900 s it is 300 s, and the middle third
    // belongs to neither.
    std::vector<ProcessSample> first, last;
    for (const ProcessSample& sample : samples) {
        if (sample.At < window)
            first.push_back(sample);
        if (sample.At >= elapsed() - window)
            last.push_back(sample);
    }
    const double rssGrowth = Mean(last, &ProcessSample::RssKilobytes) - Mean(first, &ProcessSample::RssKilobytes);
    // The distance between the middles of the two windows: 3600 s less 600 s is 3000 s or 0.83 h,
    // so 500 kB of growth is reported as 600 kB per hour.
    const double spanHours = std::chrono::duration<double>(elapsed() - window).count() / 3600.0;

    std::printf("vlagomer-soak: %.0f s, seed %u, a replug every %lld s\n",
                std::chrono::duration<double>(wall).count(), options.Seed,
                static_cast<long long>(options.ReplugEvery.count()));
    std::printf("fault stretches:");
    for (const auto& [name, count] : faultStretches)
        std::printf(" %s %d", name.c_str(), count);
    std::printf("\npolls received by the instrument   %llu\n",
                static_cast<unsigned long long>(instrument.PollsReceived()));
    std::printf("status replies sent                %zu\n", sent.size());
    std::printf("replies shown (N3 indicator)       %zu\n", repliesShown);
    std::printf("quiet stretches: replies sent %zu, shown %zu, lost %zu   (target: none lost)\n", quietSent,
                quietShown, quietSent - quietShown);
    std::printf("replugs: %d, readings back within 3 s after %d\n", replugs, replugsResumed);
    std::printf("CPU of the process: %.3f %% of one core\n",
                100.0 * std::chrono::duration<double>(cpu).count() / std::chrono::duration<double>(wall).count());
    const auto [firstThreadsLow, firstThreadsHigh] = Range(first, &ProcessSample::Threads);
    const auto [lastThreadsLow, lastThreadsHigh] = Range(last, &ProcessSample::Threads);
    const auto [firstFdLow, firstFdHigh] = Range(first, &ProcessSample::Descriptors);
    const auto [lastFdLow, lastFdHigh] = Range(last, &ProcessSample::Descriptors);
    std::printf("RSS mean: first %lld s %.0f kB, last %lld s %.0f kB, growth %.0f kB (%.0f kB per hour; target < 1024)\n",
                static_cast<long long>(window.count()), Mean(first, &ProcessSample::RssKilobytes),
                static_cast<long long>(window.count()), Mean(last, &ProcessSample::RssKilobytes), rssGrowth,
                spanHours > 0 ? rssGrowth / spanHours : 0.0);
    std::printf("threads: first %zu-%zu, last %zu-%zu (target: flat)\n", firstThreadsLow, firstThreadsHigh,
                lastThreadsLow, lastThreadsHigh);
    std::printf("descriptors: first %zu-%zu, last %zu-%zu (target: flat)\n", firstFdLow, firstFdHigh, lastFdLow,
                lastFdHigh);
    std::printf("samples (s, RSS kB, threads, descriptors), every 10 s:");
    for (std::size_t i = 0; i < samples.size(); ++i)
        std::printf("%s%lld %zu %zu %zu", i % 6 == 0 ? "\n  " : "; ", static_cast<long long>(samples[i].At.count()),
                    samples[i].RssKilobytes, samples[i].Threads, samples[i].Descriptors);
    std::printf("\n");
    // The exit status says that the run was completed; the targets are only printed, so a reader
    // has to compare them with the figures.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    SoakOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << Usage;
        return 2;
    }
    // Qt chooses its platform plugin when the application object is built, so this has to come
    // first. A platform set by the caller is kept, which lets the window be watched on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program itself starts.
    PrepareToolkitEnvironment();
    Application application(argc, argv);
    Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    try {
        return Soak(options);
    } catch (const std::exception& error) {
        std::cerr << "vlagomer-soak: " << error.what() << '\n';
        return 1;
    }
}
