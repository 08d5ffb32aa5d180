// vlagomer-bench: the real main window polls an instrument played on a
// pseudo-terminal, on the X display and offscreen; prints the cadence on the
// wire, the time from a reply to the window's thread, to the indicator's
// text and to that text painted, the program's CPU time,
// wake-ups, threads started and memory while polling and after the
// instrument has hung up, and the program's start-up time.
#include "app/Application.h"
#include "app/ToolkitEnvironment.h"
#include "app/MainWindow.h"
#include "bench/BenchOptions.h"
#include "bench/CpuClock.h"
#include "bench/Figures.h"
#include "bench/InstrumentPeer.h"
#include "bench/PaintTimes.h"
#include "bench/ProcessCounters.h"
#include "bench/Report.h"
#include "bench/StartupTime.h"
#include "link/SerialLink.h"
#include "protocol/StatusReadings.h"

#include <QByteArray>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr std::chrono::milliseconds PollInterval(500);

constexpr std::chrono::milliseconds WindowSettling(500);
constexpr std::chrono::seconds FirstReplyTimeLimit(5);

void RunEventLoopFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the window until the indicator first changes, or for the limit.
void RunEventLoopUntilChanged(QLineEdit* indicator, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    QObject::connect(indicator, &QLineEdit::textChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
}

// The temperature indicator's text for each reply of the instrument's cycle,
// as the program's own formatting writes it.
std::vector<QString> ReplyTemperatureTexts()
{
    std::vector<QString> texts;
    for (std::size_t n = 0; n < InstrumentPeer::ReplyCycle; ++n)
        texts.push_back(QString::fromStdString(ReadingText(InstrumentPeer::ReplyFrame(n), Reading::Temperature)));
    return texts;
}

// What the process has used so far; the difference of two is the cost of
// the span between them.
struct Usage {
    BenchClock::time_point At;
    std::chrono::nanoseconds Cpu{}, UserInterfaceCpu{};
    std::uint64_t Switches = 0, VoluntarySwitches = 0, UserInterfaceSwitches = 0, ThreadsStarted = 0;

    static Usage Now()
    {
        return {BenchClock::now(), ProcessCpuTime(), ThisThreadCpuTime(), ProcessContextSwitches(),
                ProcessVoluntaryContextSwitches(), ThisThreadContextSwitches(), ::ThreadsStarted()};
    }
};

ActivityFigures Between(const Usage& start, const Usage& end)
{
    ActivityFigures figures;
    figures.Wall = end.At - start.At;
    figures.Used = end.Cpu - start.Cpu;
    figures.UserInterfaceThread = end.UserInterfaceCpu - start.UserInterfaceCpu;
    figures.ContextSwitches = end.Switches - start.Switches;
    figures.VoluntaryContextSwitches = end.VoluntarySwitches - start.VoluntarySwitches;
    figures.UserInterfaceContextSwitches = end.UserInterfaceSwitches - start.UserInterfaceSwitches;
    figures.ThreadsStarted = end.ThreadsStarted - start.ThreadsStarted;
    return figures;
}

BenchResults Measure(const BenchOptions& options)
{
    BenchResults results;
    results.Platform = options.Window;
    results.PollingSeconds = options.PollingSeconds;
    results.AfterHangUpSeconds = options.AfterHangUpSeconds;

    InstrumentPeer instrument;
    results.Path = instrument.Path();
    auto form = std::make_unique<MainWindow>();
    form->show();

    const std::size_t expectedReplies = static_cast<std::size_t>(options.PollingSeconds) * 4 + 64;
    // Each reply as it reaches the window's thread, before the window has
    // decoded it; its text is worked out afterwards.
    std::vector<std::pair<BenchClock::time_point, std::array<std::uint8_t, StatusFrameLength>>> handedOver;
    handedOver.reserve(expectedReplies);
    const LinkHandOvers window = form->link().HandOvers();
    form->link().SetHandOvers({[&handedOver, show = window.Reply](const ReceivedReply& reply) {
                                   handedOver.emplace_back(BenchClock::now(), reply.StatusFrame());
                                   show(reply);
                               },
                               window.SendResult});
    std::vector<IndicatorChange> changes;
    changes.reserve(expectedReplies);
    QObject::connect(form->temperatureIndicator, &QLineEdit::textChanged, form.get(), [&changes](const QString& text) {
        const BenchClock::time_point at = BenchClock::now();
        changes.push_back({at, text});
    });
    const PaintTimes* const paints = new PaintTimes(form->temperatureIndicator);

    std::cerr << "vlagomer-bench: " << results.Platform << ": polling over " << results.Path << " for "
              << options.PollingSeconds << " s, then " << options.AfterHangUpSeconds << " s after the hang-up"
              << std::endl;
    // The window's first paint is start-up, not polling.
    RunEventLoopFor(WindowSettling);
    form->portNameBox->setCurrentText(QString::fromStdString(results.Path));
    form->portButton->click();
    // Polling is measured from the first reply shown on: what opening the
    // port starts once is no part of it.
    RunEventLoopUntilChanged(form->temperatureIndicator, FirstReplyTimeLimit);

    // The instrument's own thread is no part of the program: its share is
    // taken out.
    const Usage pollingStart = Usage::Now();
    const std::chrono::nanoseconds instrumentCpuAtStart = CpuTime(instrument.CpuClock());
    const std::uint64_t instrumentSwitchesAtStart = ThreadContextSwitches(instrument.ThreadId());
    const std::uint64_t instrumentVoluntaryAtStart = ThreadVoluntaryContextSwitches(instrument.ThreadId());
    RunEventLoopFor(std::chrono::seconds(options.PollingSeconds));
    const std::uint64_t instrumentSwitches = ThreadContextSwitches(instrument.ThreadId()) - instrumentSwitchesAtStart;
    const std::uint64_t instrumentVoluntary =
        ThreadVoluntaryContextSwitches(instrument.ThreadId()) - instrumentVoluntaryAtStart;
    const std::chrono::nanoseconds instrumentCpu = CpuTime(instrument.CpuClock()) - instrumentCpuAtStart;
    results.Polling = Between(pollingStart, Usage::Now());
    results.Polling.Used -= instrumentCpu;
    results.Polling.ContextSwitches -= instrumentSwitches;
    results.Polling.VoluntaryContextSwitches -= instrumentVoluntary;
    results.ResidentBytes = ResidentBytes();

    instrument.HangUp();
    const Usage hungUp = Usage::Now();
    RunEventLoopFor(std::chrono::seconds(options.AfterHangUpSeconds));
    results.AfterHangUp = Between(hungUp, Usage::Now());

    const std::vector<IndicatorChange> painted = paints->Painted();
    form->close();
    form.reset();

    std::vector<IndicatorChange> handOvers;
    for (const auto& [at, frame] : handedOver)
        handOvers.push_back({at, QString::fromStdString(ReadingText(frame, Reading::Temperature))});
    const std::vector<QString> replyTexts = ReplyTemperatureTexts();
    results.Cadence = MeasureCadence(instrument.PollArrivals(), PollInterval);
    results.ReplyHandedOver = MeasureReplyToIndicator(instrument.ReplyWrites(), handOvers, replyTexts);
    results.ReplyToIndicator = MeasureReplyToIndicator(instrument.ReplyWrites(), changes, replyTexts);
    results.ReplyToScreen = MeasureReplyToIndicator(instrument.ReplyWrites(), painted, replyTexts);
    results.PeerFailure = instrument.Failure();
    return results;
}

// The window measured in this process, on the platform the options name.
int MeasureWindow(int argc, char** argv, const BenchOptions& options)
{
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(options.Window));
    // As the program itself starts.
    PrepareToolkitEnvironment();
    Application application(argc, argv);
    Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    try {
        PrintReport(std::cout, Measure(options));
    } catch (const std::exception& error) {
        std::cerr << "vlagomer-bench: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

std::filesystem::path ThisExecutable()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

// Runs this benchmark again with the given arguments and waits for it; its
// report goes to the same output.
bool RunChild(const std::vector<std::string>& arguments)
{
    const std::string executable = ThisExecutable().string();
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    pid_t child = 0;
    if (::posix_spawn(&child, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int MeasureEverything(const BenchOptions& options)
{
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    std::cout << "vlagomer-bench: peer = the Qt serial terminal, measured side by side under Xvfb\n\n";
    PrintReportHead(std::cout);
    bool measured = true;
    for (const std::string platform : {"xcb", "offscreen"}) {
        if (platform == "xcb" && !display) {
            PrintNotMeasured(std::cout, platform, "no display (DISPLAY is not set; scripts/bench runs under Xvfb)");
            continue;
        }
        measured = RunChild({"--window", platform, "--seconds", std::to_string(options.PollingSeconds),
                             "--after-hangup", std::to_string(options.AfterHangUpSeconds)})
            && measured;
    }
    if (options.Starts > 0) {
        if (!display) {
            PrintNotMeasured(std::cout, "start-up", "no display to map the window on");
        } else {
            const std::string program = !options.Program.empty()
                ? options.Program
                : (ThisExecutable().parent_path().parent_path() / "app" / "vlagomer").string();
            PrintStartupReport(std::cout, MeasureStartup(program, options.Starts));
        }
    }
    std::cout << "\n  CPU in % of one core; a figure meets its target when its value as printed does.\n";
    return measured ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedBenchCommandLine commandLine = ParseBenchCommandLine(arguments);
    if (commandLine.HelpWanted) {
        std::cout << BenchUsageText();
        return 0;
    }
    if (!commandLine.Options) {
        std::cerr << "vlagomer-bench: " << commandLine.Error << "\nTry 'vlagomer-bench --help'.\n";
        return 2;
    }
    const BenchOptions& options = *commandLine.Options;
    if (!options.Window.empty())
        return MeasureWindow(argc, argv, options);
    try {
        return MeasureEverything(options);
    } catch (const std::exception& error) {
        std::cerr << "vlagomer-bench: " << error.what() << '\n';
        return 1;
    }
}
