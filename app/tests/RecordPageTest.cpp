// The page "Запись" in the real window, with the simulator at the far end of
// the port: recording, samples, the table's figures, a lost link, the
// refusal while the port is closed, the CSV saved, and a record left
// unfinished offered at the next start.
#include "app/tests/ExchangeTesting.h"

#include "app/FileChoice.h"
#include "app/MainWindow.h"
#include "app/RecordPage.h"
#include "app/SortsFolder.h"
#include "app/WarningBox.h"
#include "platform/testing/FullDisk.h"
#include "record/JournalReading.h"
#include "record/Recorder.h"
#include "sim/testing/SimulatorProcess.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>

using namespace std::chrono_literals;

namespace {

// What the simulator reads out with --steady.
const QString SteadyW = QStringLiteral("1.200");
// Compared as text with the table's cells, so the number of decimals counts: three for W, one for
// the temperature.
const QString SteadyTemperature = QStringLiteral("20.0");

// A fixture that drives a real MainWindow over a temporary folder. Message boxes and file dialogs
// are replaced by functions that note what was shown and answer from queues, so that no test waits
// for a person. A test calls show() first, which sets form and page, then openPort() if it needs
// the instrument; answers and choices are queued before the click that uses them.
class RecordWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Setting the boxes hands back the earlier ones, which TearDown puts back. The new ones
        // capture this, so they must not outlive the fixture.
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& question) {
                                             questions << question;
                                             // With no answer queued the question is answered
                                             // "no", so an unexpected question changes as little
                                             // as it can and still shows up in questions.
                                             const bool yes = !answers.empty() && answers.front();
                                             if (!answers.empty())
                                                 answers.pop_front();
                                             return yes;
                                         }});
        // Stands in for the user at the save dialog. The folder is noted before anything is
        // chosen, so shownFolders holds what the page offered. An empty queue returns no path at
        // all.
        previousChooser = SetFileChooser([this](QFileDialog& dialog) {
            shownFolders << dialog.directory().absolutePath();
            std::optional<QString> choice;
            if (!choices.empty()) {
                const auto [path, filter] = choices.front();
                choices.pop_front();
                // The filter is chosen in the dialog itself, as a user would do it; the path alone
                // does not tell the file type.
                dialog.selectNameFilter(filter);
                choice = path;
            }
            return choice;
        });
    }

    void TearDown() override
    {
        // The window goes first, while the test's boxes and chooser are still in place: anything
        // it shows while it is destroyed lands in the lists and not in a real dialog.
        form.reset();
        SetWarningBoxes(std::move(previousBoxes));
        SetFileChooser(std::move(previousChooser));
    }

    // SetUp does not make this folder. One test puts a file in its place and another makes it
    // beforehand.
    QString journals() const { return folder.filePath(QStringLiteral("records")); }

    // May be called again to play the next start of the program. The new window is built before
    // the assignment destroys the old one, so a test that needs the first run ended closes it
    // beforehand.
    void show(RememberedChoices remembered = {})
    {
        form = std::make_unique<MainWindow>(std::move(remembered), journals());
        form->show();
        // Keyboard focus and the hasFocus() checks need an active window, so the activation is
        // waited for before the page is brought up.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        page = form->recordPage;
        form->pages->setCurrentWidget(page);
    }

    // Opens the port as the user does, by name and button. A button left unchecked means the port
    // did not open, and the status bar's first panel is then printed as the reason.
    void openPort(const std::string& path)
    {
        form->portNameBox->setCurrentText(QString::fromStdString(path));
        form->portButton->click();
        ASSERT_TRUE(form->portButton->isChecked()) << form->statusBar->panelText(0).toStdString();
    }

    std::size_t readings() const { return page->record().Readings().size(); }
    // Waits for at least this many readings rather than exactly as many, because more than one may
    // arrive between two checks.
    bool readingsReach(std::size_t count, std::chrono::milliseconds timeout = 10s)
    {
        return RunWindowUntil([&] { return readings() >= count; }, timeout);
    }

    // A cell without an item gives "(none)", which a failed comparison tells apart from an empty
    // text. It also converts to 0 with toInt(), so a wait for a count simply goes on until the
    // cell is filled.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = page->samplesTable->item(row, column);
        return item != nullptr ? item->text() : QStringLiteral("(none)");
    }

    // The whole row, as a reader hears it.
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        for (int column = 0; column < RecordPage::ColumnCount; ++column)
            texts << cell(row, column);
        return texts;
    }

    // Declared before the window, so that it is destroyed after it and the journals' folder
    // outlives their user.
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> form;
    // Belongs to the window. It is set by each show() and is not valid once form is reset.
    RecordPage* page = nullptr;
    QStringList warnings, questions, shownFolders;
    std::deque<bool> answers;
    std::deque<std::pair<QString, QString>> choices; // path and file type of each save dialog

private:
    WarningBoxes previousBoxes;
    FileChooser previousChooser;
};

// Runs a whole record with two samples and compares the table with the record itself, since times
// and counts differ from run to run while the steady W and temperature do not.
TEST_F(RecordWindow, RecordsTwoSamplesFromTheInstrumentWithTheirFigures)
{
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    openPort(simulator.Path());
    // Typed before the start, because the first sample takes its name from this field.
    page->sampleInput->setText(QStringLiteral("Проба 7"));
    page->operatorInput->setText(QStringLiteral("Петров"));
    page->recordButton->click();
    ASSERT_TRUE(page->recording()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(page->recordButton->text(), QStringLiteral("Остановить &запись"));
    ASSERT_TRUE(readingsReach(4));
    // The running sample is shown as it grows.
    ASSERT_TRUE(RunWindowUntil([&] { return cell(0, RecordPage::CountColumn).toInt() >= 4; }, 3s));
    EXPECT_EQ(cell(0, RecordPage::EndColumn), QStringLiteral("идёт"));

    // Ends the first sample and begins the second while the record goes on. The field "Проба 7"
    // turns into "Проба 8", which row 1 of the table must then carry.
    page->newSampleButton->click();
    EXPECT_EQ(page->sampleInput->text(), QStringLiteral("Проба 8")) << "the next name is offered";
    // No events are run between the click and this line, so no reading of the second sample can
    // have come in and the count is exactly that of the first.
    const std::size_t first = readings();
    ASSERT_TRUE(readingsReach(first + 1));
    page->recordButton->click();
    EXPECT_FALSE(page->recording());
    EXPECT_EQ(page->recordButton->text(), QStringLiteral("Начать &запись"));

    const Record& record = page->record();
    ASSERT_EQ(record.Samples().size(), 2u);
    EXPECT_EQ(record.Operator(), "Петров");
    // At least 1, as waited for above, but perhaps more, depending on when the stop came. The
    // expected spread below allows for both.
    const std::size_t second = record.Readings().size() - first;
    ASSERT_EQ(page->samplesTable->rowCount(), 2);
    const QString end0 = record.Samples()[0].End.Local().toString(QStringLiteral("HH:mm:ss"));
    const QString start0 = record.Samples()[0].Start.Local().toString(QStringLiteral("HH:mm:ss"));
    // The columns in order: name, start, end, count, mean, spread, least, greatest, temperature.
    // With steady readings the mean, least and greatest are the same and the spread is zero.
    EXPECT_EQ(rowTexts(0), (QStringList{QStringLiteral("Проба 7"), start0, end0, QString::number(first), SteadyW,
                                        QStringLiteral("0.000"), SteadyW, SteadyW, SteadyTemperature}));
    // mid(3) leaves out the name and the two times. A spread needs two readings, so a sample with
    // a single one shows a dash.
    EXPECT_EQ(rowTexts(1).mid(3), (QStringList{QString::number(second), SteadyW,
                                               second < 2 ? QStringLiteral("—") : QStringLiteral("0.000"), SteadyW,
                                               SteadyW, SteadyTemperature}));
    EXPECT_EQ(cell(1, RecordPage::NameColumn), QStringLiteral("Проба 8"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    // The journal holds what the page shows.
    const std::vector<QString> unfinished = FindUnfinishedJournals(journals());
    EXPECT_TRUE(unfinished.empty()) << "a stopped record's journal is finished";
}

// The operator typed for one record is offered at the next start.
TEST_F(RecordWindow, TheOperatorIsRememberedForTheNextRun)
{
    // Both windows are given choices read from this one file, so the name can reach the second
    // window only through the disk.
    const QString settings = folder.filePath(QStringLiteral("vlagomer.conf"));
    {
        sim::testing::SimulatorProcess simulator({"--steady"});
        show(RememberedChoices(settings));
        openPort(simulator.Path());
        page->operatorInput->setText(QStringLiteral("Сидорова А. В."));
        page->recordButton->click();
        ASSERT_TRUE(page->recording());
        // Closed while still recording, without a click on the stop button: closing has to end the
        // record and finish its journal by itself.
        form->close();
    }
    show(RememberedChoices(settings));
    EXPECT_EQ(page->operatorInput->text(), QStringLiteral("Сидорова А. В."));
    // A journal left unfinished here would make the next start ask whether to open it.
    EXPECT_TRUE(FindUnfinishedJournals(journals()).empty()) << "closing the window ended the record";
}

// Freezes the simulator, lets the link go stale, wakes it again, and checks the gap both in the
// record and in the pixels of the plot.
TEST_F(RecordWindow, ALostLinkIsAGapAndReadingsResumeWithTheLink)
{
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    openPort(simulator.Path());
    page->recordButton->click();
    ASSERT_TRUE(readingsReach(3));
    // SIGSTOP halts the process but leaves its end of the port open. The window therefore sees
    // silence and not a closed port, which is tried at the end of the test.
    ASSERT_EQ(::kill(simulator.Pid(), SIGSTOP), 0);
    ASSERT_TRUE(RunWindowUntil([&] { return form->readingsStale(); }, 10s));
    // Taken once the link counts as lost, so that it parts the readings before the loss from those
    // after it.
    const std::size_t beforeLoss = readings();
    ASSERT_EQ(page->record().Gaps().size(), 1u);
    // A gap is placed by the index of the first reading after it. With 3 readings taken before the
    // loss it is 3, the place the next reading will get.
    EXPECT_EQ(page->record().Gaps()[0].BeforeReading, beforeLoss);
    RunWindowFor(1500ms);
    EXPECT_EQ(page->record().Gaps().size(), 1u) << "one gap however long the loss";
    ASSERT_EQ(::kill(simulator.Pid(), SIGCONT), 0);
    // Two readings after the loss, so that the plot has a stretch of line to draw there and not a
    // lone point.
    ASSERT_TRUE(readingsReach(beforeLoss + 2));

    // The plot of the whole record breaks there: W before and after the
    // loss, none in it, its stretch shaded.
    page->wholeRecordButton->click();
    const Record& record = page->record();
    const QRectF data = page->plot->dataArea();
    const PlotTimeRange range = page->plot->shownRange();
    const QImage& picture = page->plot->picture();
    // Tells whether a colour occurs in the pixel column of a moment. The time is turned into x by
    // the painter's own XOf, and rows are searched strictly inside the data area. The match is
    // exact, so a pixel blended with its surroundings does not count.
    auto columnHas = [&](std::int64_t utcMs, const QColor& colour) {
        const int x = static_cast<int>(RecordPlotPainter::XOf(data, range, utcMs));
        for (int y = static_cast<int>(data.top()) + 1; y < static_cast<int>(data.bottom()); ++y)
            if (picture.pixelColor(x, y) == colour)
                return true;
        return false;
    };
    // The last reading before the loss has index beforeLoss - 1 and the first after it beforeLoss,
    // the value the gap keeps.
    const std::int64_t lastBefore = record.Readings()[beforeLoss - 1].Time.UtcMs;
    const std::int64_t firstAfter = record.Readings()[beforeLoss].Time.UtcMs;
    // Keeps the middle of the gap more than a second away from the readings on either side, so
    // that the columns tested there are clear of the curve's ends.
    ASSERT_GT(firstAfter - lastBefore, 2000);
    const QColor w = page->plot->look().WColour;
    // The last reading but one, where the line runs on to both sides. The index cannot go below
    // zero, since three readings were waited for.
    EXPECT_TRUE(columnHas(record.Readings()[beforeLoss - 2].Time.UtcMs, w));
    EXPECT_TRUE(columnHas(firstAfter + 500, w));
    EXPECT_FALSE(columnHas((lastBefore + firstAfter) / 2, w));
    // A grid line may stand on one column, not on two side by side.
    const std::int64_t pixel = range.Span() / static_cast<std::int64_t>(data.width());
    const QColor gap = page->plot->look().GapColour;
    EXPECT_TRUE(columnHas((lastBefore + firstAfter) / 2, gap) || columnHas((lastBefore + firstAfter) / 2 + pixel, gap));

    // Closing the port is a loss as well.
    form->portButton->click();
    // Checked straight after the click with no events run, so the gap has to be made by the
    // closing itself and not by a later timeout.
    EXPECT_EQ(page->record().Gaps().size(), 2u);
    EXPECT_TRUE(page->recording()) << "the record waits for the port";
    page->recordButton->click();
}

// No port is opened after show(), so the click must bring one warning and leave the page as it was
// before.
TEST_F(RecordWindow, RecordingIsRefusedWhileThePortIsClosed)
{
    show();
    page->recordButton->click();
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(RecordPortClosedText)});
    EXPECT_FALSE(page->recording());
    // The button has to come back unpressed with its first caption, or it would disagree with the
    // record, which has not begun.
    EXPECT_FALSE(page->recordButton->isChecked());
    EXPECT_EQ(page->recordButton->text(), QStringLiteral("Начать &запись"));
    EXPECT_FALSE(page->record().Begun());
}

TEST_F(RecordWindow, AJournalThatCannotBeMadeRefusesRecordingNamingTheFile)
{
    // A file where the folder of the journals would be.
    QFile blocker(journals());
    // Opening for writing creates an empty file, and no folder can then be made under the same
    // name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    openPort(simulator.Path());
    page->recordButton->click();
    EXPECT_FALSE(page->recording());
    ASSERT_EQ(warnings.size(), 1);
    // Only the beginning and the path are compared, because the name of the journal and the
    // system's reason are not fixed here.
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Запись не начата: не удалось создать файл ")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QDir::toNativeSeparators(journals()))) << warnings[0].toStdString();
}

// Lets a record start on a disk with little room and feeds it frames until a write fails. The page
// must then stop, warn once, and show no more readings than the journal holds.
TEST_F(RecordWindow, AFullDiskStopsRecordingNamingTheFileAndKeepsWhatWasWritten)
{
    // Made here and not by the start of the recording, because the full disk is set up on this
    // folder before the record button is clicked.
    ASSERT_TRUE(QDir().mkpath(journals()));
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    openPort(simulator.Path());
    {
        const FullDisk disk(journals());
        // The start itself must succeed, so the room left has to be enough for the journal's
        // beginning.
        page->recordButton->click();
        ASSERT_TRUE(page->recording()) << warnings.join(QLatin1Char('\n')).toStdString();
        // Frames as the instrument sends them, faster than it would.
        sim::InstrumentState state;
        const std::vector<std::uint8_t> frame = StatusFrameOf(state);
        // Handed straight to the window, past the port, so the disk fills without waiting for the
        // simulator's pace. The bound of 2000 ends the loop if the page does not stop; the check
        // after it then fails.
        for (int i = 0; i < 2000 && page->recording(); ++i)
            form->showStatusFrame(std::span<const std::uint8_t, StatusFrameLength>(frame.data(), StatusFrameLength));
        EXPECT_FALSE(page->recording());
        // Waited for with events running, since the warning need not appear within the call that
        // failed to write.
        ASSERT_TRUE(RunWindowUntil([&] { return !warnings.isEmpty(); }));
        ASSERT_EQ(warnings.size(), 1);
        // A record stopped by a failed write leaves its journal unfinished, which is how the file
        // is found here; at(0) throws if there is none.
        const QString journal = QDir::toNativeSeparators(FindUnfinishedJournals(journals()).at(0));
        EXPECT_EQ(warnings[0], QStringLiteral("Запись остановлена: не удалось записать в файл %1: %2. Всё записанное "
                                              "до этого осталось в файле.")
                                   .arg(journal, QString::fromLocal8Bit(std::strerror(disk.ExpectedError()))));
        EXPECT_EQ(page->recordButton->text(), QStringLiteral("Начать &запись"));
        EXPECT_TRUE(page->stateLine->text().contains(warnings[0]));
        // More than 100 shows that the failure came in the middle of the record and not at its
        // first writes.
        const std::size_t kept = page->record().Readings().size();
        EXPECT_GT(kept, 100u);
        // The reading whose write failed must not stay on the page, or this count would be one too
        // high.
        EXPECT_EQ(ReadRecordJournal(journal).Read.Readings().size(), kept) << "the journal holds every reading shown";
    }
}

// One file type of the save dialog and the bytes its files must begin with.
struct SaveCase {
    const char* Name;
    const char* Filter;
    const char* Head; // of the file's bytes: the mark or none, "Проба" and the separator
};

// GoogleTest finds this by its argument's type and prints the name; without it a failure would
// show the raw bytes of the struct, pointers included.
void PrintTo(const SaveCase& row, std::ostream* out) { *out << row.Name; }

// Adds a home folder of its own, so that the first folder offered does not depend on who runs the
// tests, and nothing is saved in a real home.
class SavedRecord : public RecordWindow, public ::testing::WithParamInterface<SaveCase> {
protected:
    // A home of the test's own, without a Documents folder yet.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        previousHome = qgetenv("HOME");
        // Set before the window is built by show(), so that whatever it derives from the home
        // folder comes from here. encodeName gives the path in the bytes the file system uses.
        qputenv("HOME", QFile::encodeName(home.path()));
        RecordWindow::SetUp();
    }

    void TearDown() override
    {
        // In the reverse order of SetUp: the window is destroyed while HOME still points to the
        // test's folder, and only then is the old value put back.
        RecordWindow::TearDown();
        qputenv("HOME", previousHome);
    }

    QTemporaryDir home;
    QByteArray previousHome;
};

// In the file type chosen, in the Documents folder at first, asked before
// an existing file is replaced.
TEST_P(SavedRecord, GoesInTheChosenDialect)
{
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    openPort(simulator.Path());
    page->sampleInput->setText(QStringLiteral("Самотлор-3"));
    page->recordButton->click();
    ASSERT_TRUE(readingsReach(2));
    page->recordButton->click();

    // Given without an extension, so the page has to add ".csv" itself.
    const QString path = folder.filePath(QStringLiteral("запись"));
    choices.push_back({path, QString::fromUtf8(GetParam().Filter)});
    page->saveButton->click();
    // The folder does not exist in the new home, yet it is the one the dialog must be given.
    EXPECT_EQ(shownFolders, QStringList{QDir(home.filePath(QStringLiteral("Documents"))).absolutePath()});
    QFile saved(path + QStringLiteral(".csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the extension is added";
    const QByteArray bytes = saved.readAll();
    saved.close();
    // Compares the mark, the first column's caption and the separator at once, which is where the
    // two file types differ.
    EXPECT_TRUE(bytes.startsWith(GetParam().Head)) << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Самотлор-3").toUtf8()));
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_TRUE(page->stateLine->text().contains(QStringLiteral("Запись сохранена")));

    // Again into the same file: asked, and "Нет" leaves it as it was.
    choices.push_back({path + QStringLiteral(".csv"), QString::fromUtf8(GetParam().Filter)});
    answers.push_back(false);
    // Ten bytes are fewer than either head alone, 14 with the mark and 11 without it, so a file
    // written again could not have this size by chance.
    QFile::resize(path + QStringLiteral(".csv"), 10);
    page->saveButton->click();
    // One question after two saves: the first, into a new file, must not have asked.
    EXPECT_EQ(questions, QStringList{QStringLiteral("Файл существует. Переписать?")});
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".csv")).size(), 10);
    EXPECT_EQ(shownFolders.last(), QDir(folder.path()).absolutePath()) << "the folder used last";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Each hex escape in the heads ends at the next backslash or separator; a following character that
// is itself a hex digit would be taken into it. The names become part of the tests' names, so they
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Dialects, SavedRecord,
                         ::testing::Values(SaveCase{"Excel", ExcelCsvFilter, "\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0;"},
                                           SaveCase{"Rfc4180", Rfc4180CsvFilter, "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0,"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.Name; });

// Wanted is the answer given when the window offers the unfinished record.
struct UnfinishedCase {
    const char* Name;
    bool Wanted;
};

void PrintTo(const UnfinishedCase& row, std::ostream* out) { *out << row.Name; }

class UnfinishedRecord : public RecordWindow, public ::testing::WithParamInterface<UnfinishedCase> {};

// A record whose program ended without stopping it.
TEST_P(UnfinishedRecord, IsOfferedOnceAtTheNextStart)
{
    // One moment serves for the journal and for the question expected later, which shows it in
    // local time to the second.
    const RecordTime started = RecordTime::Now();
    {
        // The recorder is destroyed at the end of this block without being stopped, which leaves
        // the journal as a program that broke off would.
        Recorder recorder(journals());
        // Start returns something that tests as true on failure, hence the check for false.
        ASSERT_FALSE(recorder.Start(started, "Петров", "A"));
        // W of 1, 2, 3 and 4, half a second apart, all in sample A. The figures expected below
        // follow from these.
        for (int i = 0; i < 4; ++i)
            recorder.Add({.Time = {started.UtcMs + 500 * i, started.UtcOffsetSeconds}, .W = 1.0 + i, .Temperature = -3});
        // B begins after A's last reading and gets a single one, so that it has a mean but no
        // spread.
        recorder.NewSample({started.UtcMs + 2000, started.UtcOffsetSeconds}, "B");
        recorder.Add({.Time = {started.UtcMs + 2500, started.UtcOffsetSeconds}, .W = 0.5, .Temperature = -4});
    }
    const std::vector<QString> left = FindUnfinishedJournals(journals());
    ASSERT_EQ(left.size(), 1u);

    // Queued before show(), since the question belongs to the start; an empty queue would count as
    // "no".
    answers.push_back(GetParam().Wanted);
    show();
    ASSERT_TRUE(RunWindowUntil([&] { return !questions.isEmpty(); }));
    EXPECT_EQ(questions, QStringList{QStringLiteral("Запись от %1 не была завершена: открыть?")
                                         .arg(started.Local().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))});
    // Gives the page time to act on the answer, and a second question time to appear and upset the
    // checks that follow.
    RunWindowFor(100ms);
    if (GetParam().Wanted) {
        EXPECT_EQ(page->record().Readings().size(), 5u);
        ASSERT_EQ(page->samplesTable->rowCount(), 2);
        // The mean of 1, 2, 3, 4 is 2.5. The squared deviations add up to 5; divided by 3, one
        // less than the count, they give 1.667, whose root is 1.291. Dividing by 4 would give
        // 1.118.
        EXPECT_EQ(rowTexts(0).mid(3), (QStringList{QStringLiteral("4"), QStringLiteral("2.500"),
                                                   QStringLiteral("1.291"), QStringLiteral("1.000"),
                                                   QStringLiteral("4.000"), QStringLiteral("-3.0")}));
        EXPECT_EQ(cell(1, RecordPage::NameColumn), QStringLiteral("B"));
        EXPECT_EQ(cell(1, RecordPage::SpreadColumn), QStringLiteral("—"));
        // The record is opened for reading; it does not go on where it broke off.
        EXPECT_FALSE(page->record().Running());
    } else {
        EXPECT_FALSE(page->record().Begun());
    }
    // Holds for both answers: declining finishes the journal too, or the question would return at
    // each start.
    EXPECT_TRUE(FindUnfinishedJournals(journals()).empty()) << "not offered again";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, UnfinishedRecord,
                         ::testing::Values(UnfinishedCase{"Opened", true}, UnfinishedCase{"Declined", false}),
                         [](const ::testing::TestParamInfo<UnfinishedCase>& info) { return info.param.Name; });

// Ctrl+Tab brings the page, Tab goes through its controls, each control is
// named for a screen reader, Ctrl+R starts and stops from any page.
TEST_F(RecordWindow, KeyboardAndScreenReader)
{
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    form->pages->setCurrentWidget(form->indicationPage);
    form->portNameBox->setFocus();
    // Two steps from the page "Индикация" reach the record page. The focused widget is looked up
    // anew each time, because changing the page may move the focus.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->pages->currentWidget(), page);

    // While recording, when every control can be used.
    openPort(simulator.Path());
    form->pages->setCurrentWidget(page);
    page->recordButton->click();
    ASSERT_TRUE(page->recording());
    page->recordButton->setFocus();
    ASSERT_TRUE(RunWindowUntil([&] { return page->recordButton->hasFocus(); }));
    // The order of the Tab stops after the record button. Tab passes over disabled controls, so
    // the route is walked during a recording. wholeRecordButton is not a stop of its own; focus
    // goes from lastMinutesButton to the table.
    const std::vector<QWidget*> route = {page->sampleInput, page->newSampleButton, page->operatorInput,
                                         page->saveButton, page->lastMinutesButton, page->samplesTable};
    for (QWidget* next : route) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus()) << next->objectName().toStdString() << ", focus on "
                                      << QApplication::focusWidget()->objectName().toStdString();
    }

    const std::pair<QWidget*, const char*> named[] = {
        {page->recordButton, "Начать запись"}, {page->sampleInput, "Проба"},
        {page->newSampleButton, "Новая проба"}, {page->operatorInput, "Оператор"},
        {page->saveButton, "Сохранить запись…"}, {page->lastMinutesButton, "Последние 10 минут"},
        {page->wholeRecordButton, "Вся запись"}, {page->samplesTable, "Пробы"},
        {page->plot, "График W и температуры"}, {page->readoutLine, "Значения под указателем"},
    };
    // Stops the recording before the names are read, because the button's name follows its caption
    // and must be "Начать запись" again.
    page->recordButton->click();
    for (const auto& [control, name] : named) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(reader, nullptr);
        // The names are expected without the "&" that marks the mnemonic in a caption.
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(name)) << control->objectName().toStdString();
    }

    // Ctrl+R, from the page "Индикация" too, and the mnemonic in either layout.
    page->recordButton->setFocus();
    QTest::keyClick(page->recordButton, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(page->recording());
    // The same keys stop the recording while another page is shown and the focus is outside the
    // record page.
    form->pages->setCurrentWidget(form->indicationPage);
    form->portNameBox->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(page->recording());
    form->pages->setCurrentWidget(page);
    page->sampleInput->setFocus();
    // Qt's key code for a letter outside Latin is its Unicode number, and 0x0417 is "З". The text
    // is sent along, as a Russian layout would do.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x0417), QStringLiteral("з"),
                        Qt::AltModifier);
    // Waited for and not checked at once: a Qt button worked by its mnemonic plays a short press
    // first and clicks when it ends.
    EXPECT_TRUE(RunWindowUntil([&] { return page->recording(); }, 1s)) << "Alt+З";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(RunWindowUntil([&] { return !page->recording(); }, 1s)) << "Alt+P, where З is in the Russian layout";
    // The captions' letters take the keyboard to their fields, in the Latin layout too.
    const std::pair<Qt::Key, QLineEdit*> captions[] = {{Qt::Key_J, page->operatorInput},
                                                       {Qt::Key_Comma, page->sampleInput}};
    // J and the comma are the keys that carry "О" and "Б" in the Russian layout. Focus is put back
    // on the record button each time, so that the field has to win it by the key.
    for (const auto& [key, field] : captions) {
        page->recordButton->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_TRUE(RunWindowUntil([&] { return field->hasFocus(); }, 1s)) << field->objectName().toStdString();
    }
}

// The plot is painted only while the page is shown.
TEST_F(RecordWindow, ThePlotIsPaintedOnlyWhileThePageIsShown)
{
    sim::testing::SimulatorProcess simulator({"--steady"});
    show();
    openPort(simulator.Path());
    page->recordButton->click();
    ASSERT_TRUE(readingsReach(2));
    form->pages->setCurrentWidget(form->indicationPage);
    // Read after the page is hidden. Readings keep arriving, so a plot still being painted would
    // move this range on.
    const PlotTimeRange hidden = page->plot->shownRange();
    RunWindowFor(1500ms);
    EXPECT_EQ(page->plot->shownRange(), hidden) << "not painted while hidden";
    form->pages->setCurrentWidget(page);
    // No events are run after the page is brought back, so showing it must update the plot at once
    // and not at the next reading.
    EXPECT_NE(page->plot->shownRange(), hidden) << "painted when shown";
    page->wholeRecordButton->click();
    // The whole record starts at the record's own start, which may lie before its first reading.
    EXPECT_EQ(page->plot->shownRange().FromUtcMs, page->record().Started().UtcMs);
    page->recordButton->click();
}

struct NextNameCase {
    const char* Name;
    const char* Current;
    const char* Next;
};

void PrintTo(const NextNameCase& row, std::ostream* out) { *out << row.Name; }

// Needs no window: NextSampleName is called without a page and works on the text alone.
class NextSampleName : public ::testing::TestWithParam<NextNameCase> {};

TEST_P(NextSampleName, CountsTheLastNumberOn)
{
    EXPECT_EQ(RecordPage::NextSampleName(QString::fromUtf8(GetParam().Current)), QString::fromUtf8(GetParam().Next));
}

// The last run of digits counts, wherever it stands: "Скв. 12 / 3" keeps its 12, and the letter in
// "Проба 3а" stays behind the number. The width is kept, so "07" gives "08" and "09" gives "10". A
// name without digits gets " 2" added.
INSTANTIATE_TEST_SUITE_P(
    Names, NextSampleName,
    ::testing::Values(NextNameCase{"Number", "1", "2"}, NextNameCase{"WordAndNumber", "Проба 7", "Проба 8"},
                      NextNameCase{"KeepsLeadingZeros", "07", "08"}, NextNameCase{"Carries", "09", "10"},
                      NextNameCase{"LastNumberOfTwo", "Скв. 12 / 3", "Скв. 12 / 4"},
                      NextNameCase{"NumberBeforeALetter", "Проба 3а", "Проба 4а"},
                      NextNameCase{"NoNumber", "Самотлор", "Самотлор 2"}),
    [](const ::testing::TestParamInfo<NextNameCase>& info) { return info.param.Name; });

} // namespace
