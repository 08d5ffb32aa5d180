// vlagomer-bench: the real main window polls an instrument played on a
// pseudo-terminal; prints the cadence on the wire, the time from a reply to
// the indicator, and the program's CPU time while polling and after the
// instrument has hung up.
#include "app/Application.h"
#include "app/Unit1.h"
#include "bench/BenchOptions.h"
#include "bench/CpuClock.h"
#include "bench/Figures.h"
#include "bench/InstrumentPeer.h"
#include "bench/Report.h"
#include "protocol/StatusDisplay.h"

#include <QByteArray>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr std::chrono::milliseconds PollInterval(500);

void RunEventLoopFor(std::chrono::seconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The temperature indicator's text for each reply of the instrument's cycle,
// as the program's own formatting writes it.
std::vector<QString> ReplyTemperatureTexts()
{
    std::vector<QString> texts;
    for (std::size_t n = 0; n < InstrumentPeer::ReplyCycle; ++n)
        texts.push_back(FormatStatusFrame(InstrumentPeer::ReplyFrame(n).data()).Temper);
    return texts;
}

BenchResults Measure(const BenchOptions& options)
{
    BenchResults results;
    results.PollingSeconds = options.PollingSeconds;
    results.AfterHangUpSeconds = options.AfterHangUpSeconds;

    InstrumentPeer instrument;
    results.Path = instrument.Path();
    auto form = std::make_unique<TForm1>();
    form->show();

    std::vector<IndicatorChange> changes;
    changes.reserve(static_cast<std::size_t>(options.PollingSeconds) * 4 + 64);
    QObject::connect(form->edTemper, &QLineEdit::textChanged, form.get(), [&changes](const QString& text) {
        const BenchClock::time_point at = BenchClock::now();
        changes.push_back({at, text});
    });

    std::cerr << "vlagomer-bench: polling over " << results.Path << " for " << options.PollingSeconds
              << " s, then " << options.AfterHangUpSeconds << " s after the hang-up" << std::endl;
    form->ComboBox1->setCurrentText(QString::fromStdString(results.Path));
    form->SpeedButton1->click();

    const BenchClock::time_point pollingStart = BenchClock::now();
    const std::chrono::nanoseconds processAtStart = ProcessCpuTime();
    const std::chrono::nanoseconds userInterfaceAtStart = ThisThreadCpuTime();
    const std::chrono::nanoseconds instrumentAtStart = CpuTime(instrument.CpuClock());
    RunEventLoopFor(std::chrono::seconds(options.PollingSeconds));
    const std::chrono::nanoseconds instrumentAtEnd = CpuTime(instrument.CpuClock());
    const std::chrono::nanoseconds userInterfaceAtEnd = ThisThreadCpuTime();
    const std::chrono::nanoseconds processAtEnd = ProcessCpuTime();
    results.PollingCpu.Wall = BenchClock::now() - pollingStart;
    results.PollingCpu.Used = (processAtEnd - processAtStart) - (instrumentAtEnd - instrumentAtStart);
    results.PollingCpu.UserInterfaceThread = userInterfaceAtEnd - userInterfaceAtStart;

    instrument.HangUp();
    const BenchClock::time_point hungUp = BenchClock::now();
    const std::chrono::nanoseconds processAtHangUp = ProcessCpuTime();
    const std::chrono::nanoseconds userInterfaceAtHangUp = ThisThreadCpuTime();
    RunEventLoopFor(std::chrono::seconds(options.AfterHangUpSeconds));
    results.AfterHangUpCpu.UserInterfaceThread = ThisThreadCpuTime() - userInterfaceAtHangUp;
    results.AfterHangUpCpu.Used = ProcessCpuTime() - processAtHangUp;
    results.AfterHangUpCpu.Wall = BenchClock::now() - hungUp;

    form->close();
    form.reset();

    results.Cadence = MeasureCadence(instrument.PollArrivals(), PollInterval);
    results.ReplyToIndicator = MeasureReplyToIndicator(instrument.ReplyWrites(), changes, ReplyTemperatureTexts());
    results.PeerFailure = instrument.Failure();
    return results;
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

    // The window is measured, not looked at: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program itself starts.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    Application application(argc, argv);
    Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    try {
        PrintReport(std::cout, Measure(*commandLine.Options));
    } catch (const std::exception& error) {
        std::cerr << "vlagomer-bench: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
