// vlagomer-record-bench: the page "Запись" with a record of 8 hours at 2
// readings a second (57,600 readings, a link lost for 30 s every hour):
// the time to add a reading and repaint the whole-record plot, the memory
// the record takes, and with the page hidden, the CPU that recording adds
// to polling. Prints figures; fails nothing.
#include "app/MainWindow.h"
#include "app/RecordPage.h"
#include "bench/CpuClock.h"
#include "bench/InstrumentPeer.h"
#include "bench/ProcessCounters.h"
#include "bench/Statistics.h"
#include "record/JournalLine.h"
#include "record/RecordJournal.h"
#include "record/Recorder.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <malloc.h>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::size_t Readings = 57'600;
    int PollingSeconds = 30;      // each of the two end-to-end spans
    std::size_t Frames = 20'000;  // per side of the per-frame comparison
};

double Ms(std::chrono::nanoseconds span)
{
    return static_cast<double>(span.count()) / 1e6;
}

double Mb(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// Small blocks in use and the large ones malloc maps on their own.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void RunEventLoopFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A wandering W and temperature, as an instrument settling on a sample gives.
RecordReading ReadingAt(std::size_t n, std::int64_t startMs)
{
    const double s = static_cast<double>(n) / 2;
    RecordReading reading;
    reading.Time = {startMs + static_cast<std::int64_t>(n) * 500, 3 * 3600};
    reading.W = 1.2 + 0.3 * std::sin(s / 600) + 0.02 * std::sin(s * 1.7);
    reading.Temperature = 20 + 5 * std::sin(s / 3000);
    reading.Grade = 1;
    reading.A = 1;
    reading.B = 0.42;
    reading.C = 0.5;
    return reading;
}

// Adding each reading of 8 hours to a recorder (journal included), each
// followed by the whole-record plot of the page repainted.
void MeasureLongRecord(const Options& options, const QString& folder)
{
    MainWindow form(RememberedChoices(), folder + QStringLiteral("/window"));
    form.show();
    form.pages->setCurrentWidget(form.recordPage);
    form.recordPage->wholeRecordButton->click();
    RunEventLoopFor(std::chrono::milliseconds(300));
    RecordPlot* plot = form.recordPage->plot;

    const std::size_t heapBefore = HeapInUse();
    const std::optional<std::uint64_t> residentBefore = ResidentBytes();
    Recorder recorder(folder + QStringLiteral("/long"));
    const std::int64_t start = RecordTime::Now().UtcMs - static_cast<std::int64_t>(options.Readings) * 500;
    if (recorder.Start({start, 3 * 3600}, "Петров", "1"))
        throw std::runtime_error("the journal could not be made");
    plot->setRecord(&recorder.Current());

    std::vector<double> addAndPaint, addOnly;
    addAndPaint.reserve(options.Readings);
    addOnly.reserve(options.Readings);
    const std::size_t hour = 7200;
    for (std::size_t n = 0; n < options.Readings; ++n) {
        const RecordReading reading = ReadingAt(n, start);
        // The link lost for 30 s every hour: those readings never come.
        if (n % hour >= hour - 60) {
            recorder.MarkGap(reading.Time);
            continue;
        }
        if (n % (hour * 2) == 100)
            recorder.NewSample(reading.Time, std::to_string(n / hour + 1));
        const Clock::time_point before = Clock::now();
        recorder.Add(reading);
        const Clock::time_point added = Clock::now();
        plot->refresh(reading.Time.UtcMs);
        plot->repaint();
        const Clock::time_point painted = Clock::now();
        addOnly.push_back(Ms(added - before));
        addAndPaint.push_back(Ms(painted - before));
    }
    const std::size_t heapAfter = HeapInUse();
    const std::optional<std::uint64_t> residentAfter = ResidentBytes();

    std::cout << std::fixed << std::setprecision(3);
    std::cout << "record of " << recorder.Current().Readings().size() << " readings over "
              << options.Readings / 7200.0 << " h (" << recorder.Current().Gaps().size() << " gaps, "
              << recorder.Current().Samples().size() << " samples), plot " << plot->width() << "x"
              << plot->height() << " px, whole record:\n";
    std::cout << "  add a reading (journal included):          p50 " << *Percentile(addOnly, 50) << " ms, p99 "
              << *Percentile(addOnly, 99) << " ms, max " << *Percentile(addOnly, 100) << " ms\n";
    std::cout << "  add a reading + repaint the whole plot:    p50 " << *Percentile(addAndPaint, 50)
              << " ms, p99 " << *Percentile(addAndPaint, 99) << " ms, max " << *Percentile(addAndPaint, 100)
              << " ms   (target: p99 <= 5 ms)\n";
    std::cout << "  memory of the record and its plot reduction: " << Mb(static_cast<double>(heapAfter - heapBefore))
              << " MB of heap";
    if (residentBefore && residentAfter)
        std::cout << ", resident set grew by " << Mb(static_cast<double>(*residentAfter - *residentBefore)) << " MB";
    std::cout << "   (target: <= 15 MB)\n";
    recorder.Stop(RecordTime::Now());
}

// With the page hidden: what a status frame costs the window's thread with
// and without recording, the journal's sync once a second, and the whole
// process polling a played instrument for a span each way.
void MeasureHiddenRecording(const Options& options, const QString& folder)
{
    InstrumentPeer instrument;
    MainWindow form(RememberedChoices(), folder + QStringLiteral("/hidden"));
    form.show();
    form.pages->setCurrentWidget(form.indicationPage);
    RunEventLoopFor(std::chrono::milliseconds(300));
    form.portNameBox->setCurrentText(QString::fromStdString(instrument.Path()));
    form.portButton->click();
    RunEventLoopFor(std::chrono::milliseconds(1000));

    // Frames handed to the window one after another, the event loop not running.
    auto framesCost = [&] {
        const std::chrono::nanoseconds before = ThisThreadCpuTime();
        for (std::size_t n = 0; n < options.Frames; ++n) {
            const sim::StatusFrame frame = InstrumentPeer::ReplyFrame(n % InstrumentPeer::ReplyCycle);
            form.showStatusFrame(frame);
        }
        return static_cast<double>((ThisThreadCpuTime() - before).count()) / static_cast<double>(options.Frames);
    };
    const double plainNs = framesCost();
    form.recordPage->recordButton->click();
    if (!form.recordPage->recording())
        throw std::runtime_error("recording did not start");
    const double recordingNs = framesCost();
    form.recordPage->stopRecording();

    // The journal's sync, as the recorder runs it once a second after a write.
    RecordJournal journal;
    if (journal.Create(folder + QStringLiteral("/sync.journal")))
        throw std::runtime_error("the journal could not be made");
    journal.Write({.What = JournalEvent::Kind::Begin, .Time = RecordTime::Now(), .Operator = "", .Name = "1"});
    constexpr int syncs = 200;
    std::chrono::nanoseconds syncCpu{};
    for (int i = 0; i < syncs; ++i) {
        const RecordReading reading = ReadingAt(static_cast<std::size_t>(i), RecordTime::Now().UtcMs);
        journal.Write({.What = JournalEvent::Kind::Reading, .Time = reading.Time, .Reading = reading});
        const std::chrono::nanoseconds before = ThisThreadCpuTime();
        journal.Sync();
        syncCpu += ThisThreadCpuTime() - before;
    }
    journal.Close();
    const double syncNs = static_cast<double>(syncCpu.count()) / syncs;
    const double addedPerSecondNs = 2 * (recordingNs - plainNs) + syncNs;

    // The whole process, polling for a span without recording, then one
    // recording; the instrument's thread left out.
    auto polling = [&] {
        const std::chrono::nanoseconds process = ProcessCpuTime(), peer = CpuTime(instrument.CpuClock());
        const Clock::time_point start = Clock::now();
        RunEventLoopFor(std::chrono::seconds(options.PollingSeconds));
        const double wall = static_cast<double>((Clock::now() - start).count());
        const double used = static_cast<double>(
            ((ProcessCpuTime() - process) - (CpuTime(instrument.CpuClock()) - peer)).count());
        return 100 * used / wall;
    };
    // Alternately, so that what drifts on a busy machine falls on both.
    std::vector<double> plainShares, recordingShares;
    std::size_t recorded = 0;
    for (int round = 0; round < 2; ++round) {
        plainShares.push_back(polling());
        form.recordPage->recordButton->click();
        recordingShares.push_back(polling());
        recorded += form.recordPage->record().Readings().size();
        form.recordPage->stopRecording();
    }
    form.portButton->click();

    std::cout << std::setprecision(1) << "with the page hidden:\n";
    std::cout << "  a status frame on the window's thread:     " << plainNs / 1000 << " us without recording, "
              << recordingNs / 1000 << " us recording (" << options.Frames << " frames each)\n";
    std::cout << "  the journal's sync (once a second):        " << syncNs / 1000 << " us of CPU\n";
    std::cout << std::setprecision(4) << "  recording adds:                            "
              << addedPerSecondNs / 1e7 << " % of a core at 2 readings a second   (target: <= 0.05 %)\n";
    std::cout << std::setprecision(3) << "  the process polling, " << options.PollingSeconds
              << " s spans taken in turn: " << plainShares[0] << " and " << plainShares[1]
              << " % of a core without recording, " << recordingShares[0] << " and " << recordingShares[1]
              << " % recording (" << recorded << " readings)\n";
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const long value = std::strtol(argv[++i], nullptr, 10);
        if (value <= 0)
            return std::nullopt;
        if (name == "--readings")
            options.Readings = static_cast<std::size_t>(value);
        else if (name == "--polling-seconds")
            options.PollingSeconds = static_cast<int>(value);
        else if (name == "--frames")
            options.Frames = static_cast<std::size_t>(value);
        else
            return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: vlagomer-record-bench [--readings N] [--polling-seconds N] [--frames N]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QTemporaryDir folder;
    try {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        MeasureLongRecord(*options, folder.path());
        MeasureHiddenRecording(*options, folder.path());
    } catch (const std::exception& error) {
        std::cerr << "vlagomer-record-bench: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
