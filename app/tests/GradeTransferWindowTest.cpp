// The grade table between the real window and an instrument on a
// pseudo-terminal: vlagomer-sim, or the test itself where it must see or
// time each frame.
#include "app/tests/GradeWindowTesting.h"

#include "grades/GradeTransfer.h"
#include "link/SerialLink.h"
#include "platform/Cp1251.h"
#include "platform/NumberText.h"
#include "protocol/Frames.h"
#include "sim/testing/SimulatorProcess.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A name shorter than the field is padded with blanks and a longer one is cut to the field's size.
// The default numbers 11000, 10420 and 10500 are shown as 1.000, 0.420 and 0.500, the same texts
// an untouched grid row has.
sim::GradeRow SimRow(std::string_view name1251, std::uint16_t a = 11000, std::uint16_t b = 10420,
                     std::uint16_t c = 10500)
{
    sim::GradeRow row;
    row.Name.fill(' ');
    std::copy_n(name1251.begin(), std::min(name1251.size(), row.Name.size()), row.Name.begin());
    row.A = a;
    row.B = b;
    row.C = c;
    return row;
}

// Undoes the instrument's offset and scale: 9500 gives (9500 - 10000) / 1000.0 = -0.5, shown as
// "-0.500", and 30000 gives "20.000".
QString Shown(std::uint16_t scaled)
{
    return QString::fromStdString(FormatFloat("###0.000", (scaled - 10000) / 1000.0));
}

// What the window shows for a row the instrument holds.
GradeRecord Downloaded(const sim::GradeRow& row)
{
    // Takes the whole field, so the expected name keeps its trailing blanks, as a downloaded cell
    // does.
    const std::string name(row.Name.begin(), row.Name.end());
    return {Cp1251ToText(name), Shown(row.A), Shown(row.B), Shown(row.C)};
}

Bytes Reply(const sim::GradeRow& row)
{
    const sim::GradeReply reply = sim::BuildGradeReply(row);
    return {reply.begin(), reply.end()};
}

// Sent in place of a row; the program takes it as the end of the table.
Bytes EndMarker()
{
    const sim::GradeReply reply = sim::BuildGradeEndMarker();
    return {reply.begin(), reply.end()};
}

// The next whole frame the program sends; its code tells its length.
Bytes NextFrame(InstrumentPeer& peer, std::chrono::milliseconds timeout = 3s)
{
    // Only the wait for the first byte uses the timeout given. An empty result tells the caller
    // that the program sent nothing in that time.
    Bytes frame = Receive(peer, 1, timeout);
    if (frame.empty())
        return frame;
    // A grade row frame has 43 bytes and the other frames 34, so 42 or 33 bytes follow the code. A
    // wrong count here would shift each frame read afterwards.
    const Bytes rest = Receive(peer, frame[0] == CmdGradeRow ? GradeRowFrameLength - 1 : CommandFrameLength - 1);
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
}

// Runs the real window against a pseudo-terminal whose other end is either the simulator's process
// or the test itself, reading and answering frame by frame. The link's hand-overs are wrapped so
// that a test can wait for a reply to be handled instead of sleeping for a guessed time. Waiting
// goes through RunWindowUntil or RunWindowFor, because the window's timers and handlers need its
// event loop to run.
class GradeTransferWindow : public GradeWindow {
protected:
    void SetUp() override
    {
        GradeWindow::SetUp();
        // Every grade reply is counted, and the status line it leaves.
        const LinkHandOvers window = form.link().HandOvers();
        // The window's handlers are wrapped, not replaced: each reply still reaches window.Reply,
        // and SendResult is passed on unchanged. The copy in window is captured by value because
        // the local variable ends with SetUp.
        form.link().SetHandOvers({[this, window](const ReceivedReply& reply) {
                                      const bool grade = reply.IsGradeReply();
                                      if (!grade)
                                          statusReplies.push_back(reply.Bytes);
                                      // The window goes first and the counter moves after it. A
                                      // wait on gradeReplies therefore ends with the grid and the
                                      // status line already up to date, and statuses gets the text
                                      // this very reply left.
                                      window.Reply(reply);
                                      if (grade) {
                                          ++gradeReplies;
                                          statuses << form.gradeStatusLine->text();
                                      }
                                  },
                                  window.SendResult});
    }

    void Open(const std::string& path)
    {
        form.portNameBox->setCurrentText(QString::fromStdString(path));
        form.portButton->click();
        // If the button did not stay down, the port was not opened, and the status bar's first
        // panel is printed. The ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(form.portButton->isChecked()) << form.statusBar->panelText(0).toStdString();
    }

    // The next frame that is not a poll, or a poll once no transfer runs;
    // each poll is answered with a status frame, as the instrument does, so
    // that work ticks send.
    Bytes NextWork(InstrumentPeer& peer)
    {
        Bytes frame = NextFrame(peer);
        // Once no transfer runs, the poll itself is returned, so a caller looping on Downloading()
        // gets to look at its condition again.
        while (!frame.empty() && frame[0] == CmdPoll && form.gradeTransfer().Running()) {
            sim::InstrumentState state;
            state.Grades.resize(instrumentGrades);
            peer.Write(StatusFrameOf(state));
            frame = NextFrame(peer);
        }
        return frame;
    }

    // The simulator with a grade table file made of these rows.
    std::unique_ptr<sim::testing::SimulatorProcess> SimulatorWithTable(const std::vector<std::string>& lines,
                                                                       std::vector<std::string> arguments = {})
    {
        const QString path = folder.filePath(QStringLiteral("table.lbr"));
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& line : lines)
            file.write(QByteArray::fromStdString(line + "\r\n"));
        // Closed, and so flushed, before the simulator is started with this file.
        file.close();
        arguments.insert(arguments.end(), {"--steady", "--table", path.toStdString()});
        return std::make_unique<sim::testing::SimulatorProcess>(arguments);
    }

    // Also true when the download was cut or stopped, so the callers go on to check the rows or
    // the status line.
    bool WaitForDownload(std::chrono::milliseconds timeout = 20s)
    {
        return RunWindowUntil([this] { return !form.gradeTransfer().Downloading(); }, timeout);
    }

    // The click only stages or refuses the upload. The frames leave later, while the event loop
    // runs.
    void Upload(const QString& code)
    {
        form.accessCodeInput->setText(code);
        form.writeToInstrumentButton->click();
    }

    QString StatusLine() const { return form.gradeStatusLine->text(); }

    // Holds this thread up for `span` every `every`, as a machine busy with
    // other work does: ticks, hand-overs and handlers all wait.
    void HoldUpEvery(std::chrono::milliseconds every, std::chrono::milliseconds span)
    {
        // Each call adds one more connection to holdUp, so a test calls this once; holdUp.stop()
        // ends the delays.
        holdUp.callOnTimeout([span] { std::this_thread::sleep_for(span); });
        holdUp.start(every);
    }

    QTemporaryDir folder;
    // How many grades the instrument NextWork plays says it stores.
    std::size_t instrumentGrades = 1;
    // Grade replies the window has handled, the end marker included: 3 for a table of two rows.
    int gradeReplies = 0;
    // The status line's text right after each grade reply, one entry for each.
    QStringList statuses;
    // The bytes of the replies that are not grade replies, for the check that no readings were
    // made of other bytes.
    std::vector<Bytes> statusReplies;
    QTimer holdUp;
};

// Built from the program's own texts, so a new wording there needs no change in these tests.
const QString Waiting = QString::fromUtf8(TransferWaitText);
const QString DownloadDone = QString::fromUtf8(DownloadDoneText);
const QString UploadDone = QString::fromUtf8(UploadDoneText);

// The row counts from 1 as in the grid, while a request carries an index from 0: the reply to
// index 0 leaves RowStatus(1).
QString RowStatus(int row)
{
    return QString::fromUtf8(DownloadRowText) + QString::number(row);
}

// Rows the instrument does not fill are emptied entirely, coefficients too, and do not return to
// their defaults. Row 32 lies outside the 31 rows a download writes and keeps even its edited
// coefficient.
TEST_F(GradeTransferWindow, DownloadOfTwoRowsEmptiesTheRestAndLeavesRow32)
{
    const auto simulator =
        SimulatorWithTable({"\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0;1.000;0.420;0.500;", "Brent;-0.5;0.001;20;"});
    Name(5, QStringLiteral("old"));
    Name(32, QStringLiteral("kept"));
    form.gradeGrid->setCell(2, 32, QStringLiteral("9.999"));

    form.readFromInstrumentButton->click();
    EXPECT_EQ(StatusLine(), Waiting);
    EXPECT_EQ(Row(5).Name, QStringLiteral("old")) << "with the port closed the rows wait for the first reply";
    Open(simulator->Path());
    ASSERT_TRUE(WaitForDownload());

    EXPECT_EQ(gradeReplies, 3) << "two rows and the end marker";
    EXPECT_EQ(statuses, (QStringList{RowStatus(1), RowStatus(2), DownloadDone}));
    EXPECT_EQ(Row(1), Downloaded(SimRow("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0")));
    // The file's "-0.5", "0.001" and "20" travel as 9500, 10001 and 30000 and come back with three
    // decimals.
    EXPECT_EQ(Row(2), Downloaded(SimRow("Brent", 9500, 10001, 30000)));
    EXPECT_EQ(Row(2).A, QStringLiteral("-0.500"));
    for (int row = 3; row <= 31; ++row)
        EXPECT_EQ(Row(row), GradeRecord{}) << "row " << row;
    EXPECT_EQ(Row(32), (GradeRecord{QStringLiteral("kept"), QStringLiteral("9.999"), QStringLiteral("0.420"),
                                    QStringLiteral("0.500")}));
    EXPECT_EQ(form.gradeGrid->palette().color(QPalette::Text), QColor(Qt::black));
}

// An instrument that answers late, in pieces or at the pace of the line, and
// a program held up as on a busy machine: the grid gets exactly the
// instrument's table, or the download stops saying so with the rows read so
// far. Never a row made of another reply's bytes, never readings made of a
// grade reply or of a late reply's tail.
struct Latency {
    const char* name;
    std::vector<std::string> faults;   // simulator options
    std::chrono::milliseconds heldUp;  // every 450 ms; 0: not held up
    // Every reply complete inside its frame's time: the whole table comes.
    bool exact = false;
};

std::ostream& operator<<(std::ostream& out, const Latency& row)
{
    return out << row.name;
}

class DownloadLatency : public GradeTransferWindow, public ::testing::WithParamInterface<Latency> {};

TEST_P(DownloadLatency, GivesTheInstrumentsTableOrStopsSayingSo)
{
    const auto simulator = SimulatorWithTable(
        {"\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0;1.000;0.420;0.500;", "Brent;-0.5;0.001;20;", "x;2;3;4;"}, GetParam().faults);
    // The simulator's three rows in the instrument's numbers: "x;2;3;4;" is 12000, 13000 and
    // 14000.
    const std::vector<GradeRecord> table{Downloaded(SimRow("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0")),
                                         Downloaded(SimRow("Brent", 9500, 10001, 30000)),
                                         Downloaded(SimRow("x", 12000, 13000, 14000))};
    if (GetParam().heldUp > 0ms)
        HoldUpEvery(450ms, GetParam().heldUp);
    // Kept for a run in which no reply is taken at all: the table must then be as it was.
    std::vector<GradeRecord> before;
    for (int row = 1; row <= 31; ++row)
        before.push_back(Row(row));
    form.readFromInstrumentButton->click();
    Open(simulator->Path());
    ASSERT_TRUE(WaitForDownload(60s));
    holdUp.stop();

    // Clicked with the port closed: the rows go with the first reply taken.
    const bool emptied = Row(31) == GradeRecord{};
    int filled = 0;
    // Counted only after the emptying, since default rows are not empty either and would pass for
    // rows read.
    while (emptied && filled < 31 && Row(filled + 1) != GradeRecord{})
        ++filled;
    if (GetParam().exact) {
        EXPECT_EQ(StatusLine(), DownloadDone);
    }
    // Two endings are allowed: done with the three rows, or cut off with a message whose count
    // equals the rows found in the grid, which must then be fewer than three.
    if (StatusLine() == DownloadDone) {
        EXPECT_EQ(filled, 3);
    } else {
        EXPECT_TRUE(StatusLine().contains(QStringLiteral("чтение прервано, считано строк: %1").arg(filled)))
            << StatusLine().toStdString();
        EXPECT_LT(filled, 3);
    }
    for (int row = 1; row <= filled; ++row)
        EXPECT_EQ(Row(row), table[static_cast<std::size_t>(row - 1)]) << "row " << row;
    for (int row = filled + 1; row <= 31; ++row)
        EXPECT_EQ(Row(row), emptied ? GradeRecord{} : before[static_cast<std::size_t>(row - 1)]) << "row " << row;
    for (const Bytes& reply : statusReplies) {
        ASSERT_EQ(reply.size(), 32u);
        // The last two of the 32 bytes, low byte first: 0xD2 and 0x04 make 210 + 1024 = 1234, the
        // access code the simulator reports unless told another.
        EXPECT_EQ(reply[30] | reply[31] << 8, 1234) << "readings made of other bytes than a status frame";
    }
}

// The delays lie around the 250 ms between two frames. At 200 ms a reply is in before the next
// frame leaves, at 245 ms it is on the edge, and at 270 ms it comes too late. Only the cases
// clearly inside that time are marked exact; the held-up ones are not, because a late tick takes
// time away from the reply.
INSTANTIATE_TEST_SUITE_P(
    Simulator, DownloadLatency,
    ::testing::Values(Latency{"Delay0", {}, 0ms, true}, Latency{"Delay150", {"--delay", "150"}, 0ms, true},
                      Latency{"Delay200", {"--delay", "200"}, 0ms, true}, Latency{"Delay245", {"--delay", "245"}, 0ms},
                      Latency{"Delay270", {"--delay", "270"}, 0ms},
                      // Each reply lands in the time of the next request of its kind.
                      Latency{"Delay510", {"--delay", "510"}, 0ms},
                      Latency{"Realtime150", {"--realtime", "--delay", "150"}, 0ms, true},
                      Latency{"Realtime200", {"--realtime", "--delay", "200"}, 0ms, true},
                      Latency{"Split100", {"--split", "10,5", "--split-pause", "16", "--delay", "100"}, 0ms, true},
                      Latency{"HeldUpDelay0", {}, 200ms},
                      Latency{"HeldUpRealtime150", {"--realtime", "--delay", "150"}, 200ms},
                      Latency{"HeldUpRealtime245", {"--realtime", "--delay", "245"}, 200ms}),
    [](const ::testing::TestParamInfo<Latency>& info) { return std::string(info.param.name); });

// Frames reach the line at least 250 ms apart however late the ticks come:
// a late tick is not followed by one that catches up.
TEST_F(GradeTransferWindow, FramesStayApartWhenTheProgramIsHeldUp)
{
    InstrumentPeer peer;
    form.readFromInstrumentButton->click();
    Open(peer.Path());
    // The instrument tells its status once, then stays silent: polls and
    // row requests alternate.
    ASSERT_EQ(NextFrame(peer)[0], CmdPoll);
    peer.Write(StatusFrameOf({}));
    ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));

    std::vector<std::chrono::steady_clock::time_point> arrivals;
    // The pipe is read on a thread of its own because the window's thread is the one being held
    // up; reading there would measure its own delays. Until the join only this thread touches
    // arrivals.
    std::thread watch([&] {
        const auto end = std::chrono::steady_clock::now() + 5s;
        // Polls and row requests both have 34 bytes, so each full read is one frame.
        while (std::chrono::steady_clock::now() < end)
            if (peer.Read(34, 1s).size() == 34)
                arrivals.push_back(std::chrono::steady_clock::now());
    });
    HoldUpEvery(400ms, 190ms);
    // Half a second longer than the watcher's 5 seconds, so the window keeps sending while it
    // measures. Its last read may take up to a second more, which the join waits out.
    RunWindowFor(5500ms);
    watch.join();
    holdUp.stop();

    // Guards the loop below, which would pass without checking anything if hardly any frames had
    // come.
    ASSERT_GE(arrivals.size(), 8u);
    // 25 ms less than the 250 ms kept by the program, to allow for the time between a frame's
    // arrival and the watcher's time stamp.
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 225ms) << "frames " << i - 1 << " and " << i;
}

// The requested index stops at 31: the program asks for 0 to 31 and then for 31 twice more, 34
// requests in all.
TEST_F(GradeTransferWindow, MoreThan31RowsKeepAskingForIndex31UntilItsEndMarker)
{
    InstrumentPeer peer;
    instrumentGrades = 40;
    Name(32, QStringLiteral("kept"));
    form.readFromInstrumentButton->click();
    Open(peer.Path());

    std::vector<int> requested;
    int answers = 0;
    // The limit of 40 requests ends the loop if the download does not end by itself.
    while (form.gradeTransfer().Downloading() && requested.size() < 40) {
        const Bytes frame = NextWork(peer);
        ASSERT_FALSE(frame.empty()) << "the program stopped asking";
        if (frame[0] != CmdGradeRead)
            continue;
        requested.push_back(frame[1]);
        // The third request for 31 gets the end marker. Answers are numbered from 0, so the first
        // two requests for 31 got "reply 31" and "reply 32", and the latter is what stays in row
        // 31.
        const bool last = std::count(requested.begin(), requested.end(), 31) == 3;
        peer.Write(last ? EndMarker() : Reply(SimRow("reply " + std::to_string(answers++))));
        // The reply has to be handled before the loop looks at Downloading() again, or the end
        // marker would be noticed one frame late.
        ASSERT_TRUE(RunWindowUntil([&] { return gradeReplies == static_cast<int>(requested.size()); }));
    }
    std::vector<int> expected;
    for (int index = 0; index <= 31; ++index)
        expected.push_back(index);
    expected.insert(expected.end(), {31, 31});
    EXPECT_EQ(requested, expected);
    EXPECT_EQ(Row(30).Name, Downloaded(SimRow("reply 29")).Name);
    EXPECT_EQ(Row(31).Name, Downloaded(SimRow("reply 32")).Name) << "each answer to 31 overwrites row 31";
    EXPECT_EQ(Row(32).Name, QStringLiteral("kept"));
    EXPECT_EQ(StatusLine(), DownloadDone);
}

TEST_F(GradeTransferWindow, ClosedAndReopenedMidDownloadTheDueRowIsAskedAgain)
{
    InstrumentPeer peer;
    const std::vector<sim::GradeRow> table{SimRow("one"), SimRow("two"), SimRow("three"), SimRow("four")};
    instrumentGrades = table.size();
    form.readFromInstrumentButton->click();
    Open(peer.Path());

    std::vector<int> requested;
    bool reopened = false;
    while (form.gradeTransfer().Downloading() && requested.size() < 12) {
        const Bytes frame = NextWork(peer);
        ASSERT_FALSE(frame.empty());
        if (frame[0] != CmdGradeRead)
            continue;
        requested.push_back(frame[1]);
        // The first request for index 2 gets no answer before the port is closed. The flag keeps
        // the repeated request from closing the port once more.
        if (frame[1] == 2 && !reopened) {
            form.portButton->click(); // closed before the answer comes
            ASSERT_FALSE(form.exchangeTimer->isActive());
            // More than two frame times with the port closed, during which the download must not
            // give up.
            RunWindowFor(600ms);
            Open(peer.Path());
            reopened = true;
            continue;
        }
        // The table has indexes 0 to 3, so the request for index 4 gets the end marker.
        peer.Write(frame[1] < table.size() ? Reply(table[frame[1]]) : EndMarker());
        // Reading the count after the write loses nothing: replies are handled on this thread, and
        // only while RunWindowUntil runs the event loop.
        const int handled = gradeReplies;
        ASSERT_TRUE(RunWindowUntil([&] { return gradeReplies == handled + 1; }));
    }
    // Index 2 is asked for twice but answered once, so statuses has a single entry for row 3.
    EXPECT_EQ(requested, (std::vector<int>{0, 1, 2, 2, 3, 4}));
    EXPECT_EQ(statuses, (QStringList{RowStatus(1), RowStatus(2), RowStatus(3), RowStatus(4), DownloadDone}));
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(Row(row), Downloaded(table[static_cast<std::size_t>(row - 1)])) << "row " << row;
    EXPECT_EQ(Row(5), GradeRecord{});
}

// Once a request has gone unanswered, an answer may be the late one to the
// request before: a row is taken when two requests in a row got the same.
TEST_F(GradeTransferWindow, AGradeReplyLaterThanTheNextPollIsNotTakenAndTheRowIsAskedUntilTwoAgree)
{
    InstrumentPeer peer;
    const GradeRecord before = Row(1);
    form.readFromInstrumentButton->click();
    Open(peer.Path());

    Bytes frame = NextWork(peer);
    ASSERT_EQ(frame.size(), 34u);
    ASSERT_EQ(frame[1], 0);
    // Waiting for the next poll makes sure that the request's own time is over before the reply is
    // written.
    ASSERT_EQ(NextFrame(peer)[0], CmdPoll);
    peer.Write(Reply(SimRow("late")));

    // The late bytes make the next runs suspect too: the row is asked for
    // until two answers agree.
    std::vector<int> requested;
    frame = NextWork(peer);
    EXPECT_EQ(Row(1), before) << "no reply taken: the rows wait still";
    // Ends with the first frame that asks for another row. The limit of 8 stops a program that
    // would ask for row 0 forever.
    while (frame.size() == 34 && frame[0] == CmdGradeRead && frame[1] == 0 && requested.size() < 8) {
        requested.push_back(frame[1]);
        peer.Write(Reply(SimRow("in time")));
        frame = NextWork(peer);
    }
    // Only a lower bound, since two agreeing answers are needed and the late bytes may have spoilt
    // further runs.
    EXPECT_GE(requested.size(), 2u) << "the row is asked again";
    EXPECT_EQ(Row(1), Downloaded(SimRow("in time")));
    ASSERT_EQ(frame[0], CmdGradeRead);
    // The end marker may have to be given more than once as well, so it is repeated as long as
    // index 1 is requested, at most four times.
    for (int answers = 0; answers < 4 && !frame.empty() && frame[0] == CmdGradeRead; ++answers) {
        EXPECT_EQ(frame[1], 1);
        peer.Write(EndMarker());
        frame = NextWork(peer);
    }
    ASSERT_TRUE(WaitForDownload());
    EXPECT_EQ(StatusLine(), DownloadDone);
}

TEST_F(GradeTransferWindow, UploadOfRows3And7And20LeavesOnFourSuccessiveWorkTicks)
{
    InstrumentPeer peer;
    Open(peer.Path());
    ASSERT_EQ(NextFrame(peer)[0], CmdPoll);
    sim::InstrumentState instrument;
    instrument.K = 1234;
    peer.Write(StatusFrameOf(instrument));
    // An upload is refused until the instrument has reported its status, whatever code is typed,
    // so the frame has to be handled first.
    ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));

    Name(3, QStringLiteral("Самотлор"));
    Name(7, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    form.gradeGrid->setCell(2, 7, QStringLiteral("-0.5"));
    // A single blank counts as a name, so row 20 is sent. Row 32 is not, although it has one.
    Name(20, QStringLiteral(" "));
    Name(32, QStringLiteral("never sent"));
    answers = {true}; // row 7's name is cut
    Upload(QStringLiteral("1234"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(' ').toStdString();
    EXPECT_EQ(StatusLine(), Waiting);
    // The number of rows staged.
    EXPECT_EQ(form.spareLabel->text(), QStringLiteral("3"));

    std::vector<Bytes> frames;
    // The polls read here get no answer, and the rows go out between them all the same.
    while (frames.empty() || frames.back()[0] != CmdGradeEnd) {
        frames.push_back(NextFrame(peer));
        ASSERT_FALSE(frames.back().empty());
    }
    // Whether a poll leaves before the first row depends on where in the alternation the click
    // fell. Without it the rows stand at 0, 2 and 4, and the end frame at 6.
    if (frames.front()[0] == CmdPoll)
        frames.erase(frames.begin());
    ASSERT_EQ(frames.size(), 7u) << "row, poll, row, poll, row, poll, end";
    FrameBuffer expected{};
    // Refers to expected itself, so it returns whatever frame was built last and must be called
    // right after each Build call. The length cuts the shared buffer to the 43 or 34 bytes that
    // are sent.
    const auto sent = [&](int length) { return Bytes(expected.begin(), expected.begin() + length); };
    // The frames are numbered 0, 1, 2 in the order of sending, whatever the grid rows: rows 3, 7
    // and 20 arrive without gaps.
    BuildGradeRowFrame(expected, 0, 1.0, 0.42, 0.5, "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0");
    EXPECT_EQ(frames[0], sent(43));
    BuildGradeRowFrame(expected, 1, -0.5, 0.42, 0.5, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(frames[2], sent(43));
    BuildGradeRowFrame(expected, 2, 1.0, 0.42, 0.5, " ");
    EXPECT_EQ(frames[4], sent(43));
    // The end frame carries the number of rows sent.
    BuildGradeEndFrame(expected, 3);
    EXPECT_EQ(frames[6], sent(34));
    for (const std::size_t poll : {1u, 3u, 5u})
        EXPECT_EQ(frames[poll][0], CmdPoll);
    ASSERT_TRUE(RunWindowUntil([&] { return StatusLine() == UploadDone; }));
    // The list keeps the name of row 7 whole; only the frame has it cut to 15 letters.
    EXPECT_EQ(form.gradeNameList->lines(), (QStringList{QStringLiteral("Самотлор"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                                                QStringLiteral(" ")}));
    EXPECT_EQ(form.spareLabel->text(), QStringLiteral("1")) << "the length of the name sent last";
}

// An upload cut by a close of the port, another instrument with the same
// access code opened: it gets no row of the old upload, which stopped at the
// close saying how far it got; the user starts it again from row 1.
TEST_F(GradeTransferWindow, AnUploadCutByAClosedPortIsNotCarriedOnToTheInstrumentOpenedNext)
{
    InstrumentPeer first;
    Open(first.Path());
    ASSERT_EQ(NextFrame(first)[0], CmdPoll);
    sim::InstrumentState instrument;
    instrument.K = 4321;
    first.Write(StatusFrameOf(instrument));
    ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));
    for (int row = 1; row <= 5; ++row)
        Name(row, QStringLiteral("row %1").arg(row));
    Upload(QStringLiteral("4321"));
    ASSERT_TRUE(form.gradeTransfer().Uploading()) << warnings.join(' ').toStdString();
    // Counts row frames only. Each poll met on the way is answered, so the instrument stays a
    // talking one until the close.
    for (int rows = 0; rows < 2;) {
        const Bytes frame = NextFrame(first);
        ASSERT_FALSE(frame.empty());
        if (frame[0] == CmdPoll) {
            first.Write(StatusFrameOf(instrument));
        } else {
            ASSERT_EQ(frame[0], CmdGradeRow);
            ++rows;
        }
    }
    // The message after the close has to say 2, so the test waits until the window itself has
    // listed both rows, not just until the peer has read them.
    ASSERT_TRUE(RunWindowUntil([this] { return form.gradeNameList->lines().size() == 2; }));
    RunWindowFor(100ms); // the second row's write has ended
    form.portButton->click();
    EXPECT_FALSE(form.gradeTransfer().Uploading());
    EXPECT_EQ(StatusLine(), QStringLiteral("Порт закрывался: запись прервана, передано строк: 2 из 5"));
    EXPECT_TRUE(form.stopTransferButton->isHidden());

    InstrumentPeer second;
    Open(second.Path());
    // An upload alternates rows with polls, so six frames would show rows if it had been carried
    // on. The polls are answered with the same access code as before, which leaves the program no
    // difference to notice between the instruments.
    for (int frame = 0; frame < 6; ++frame) {
        const Bytes sent = NextFrame(second);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], CmdPoll) << "no row and no end frame reached the second instrument";
        second.Write(StatusFrameOf(instrument));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(' ').toStdString();
    EXPECT_EQ(StatusLine(), QStringLiteral("Порт закрывался: запись прервана, передано строк: 2 из 5"));
}

// An adapter unplugged in the middle of an upload: the status line says the
// upload was cut off and how many rows went, never that it is done.
TEST_F(GradeTransferWindow, AnUploadCutByAFailedSendSaysHowManyRowsWent)
{
    InstrumentPeer peer;
    Open(peer.Path());
    ASSERT_EQ(NextFrame(peer)[0], CmdPoll);
    // A default state reports the code 1234, which is typed below.
    peer.Write(StatusFrameOf({}));
    ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));
    for (int row = 1; row <= 5; ++row)
        Name(row, QStringLiteral("row %1").arg(row));
    Upload(QStringLiteral("1234"));
    ASSERT_EQ(NextWork(peer)[0], CmdGradeRow);
    ASSERT_EQ(NextWork(peer)[0], CmdGradeRow);
    peer.HangUp();
    ASSERT_TRUE(RunWindowUntil([&] { return !form.gradeTransfer().Uploading(); }, 10s));
    // More than two frame times, in which a later text could replace the message; it has to stay.
    RunWindowFor(600ms);
    // One more row may leave between the last frame read and the failure, so the number itself is
    // left out of the comparison.
    EXPECT_TRUE(StatusLine().startsWith(QStringLiteral("Ошибка передачи: запись прервана, передано строк: ")))
        << StatusLine().toStdString();
    EXPECT_TRUE(StatusLine().endsWith(QStringLiteral(" из 5"))) << StatusLine().toStdString();
}

// With the port open the rows go at the click, as the download starts.
TEST_F(GradeTransferWindow, WithThePortOpenTheRowsAreEmptiedAtTheClick)
{
    InstrumentPeer peer;
    Open(peer.Path());
    Name(5, QStringLiteral("old"));
    form.readFromInstrumentButton->click();
    EXPECT_EQ(Row(5), GradeRecord{});
    // Nobody answers the request; stopping ends the test with no transfer running.
    form.stopTransferButton->click();
}

// A download waiting for the port says so beside the status line, and the
// user can stop it; rows read before stay.
TEST_F(GradeTransferWindow, AWaitingDownloadIsShownAndCanBeStopped)
{
    InstrumentPeer peer;
    const QString hint = QString::fromUtf8(TransferWaitsForPortText);
    EXPECT_TRUE(form.stopTransferButton->isHidden());
    form.readFromInstrumentButton->click();
    // The hint is looked for after the event loop has run for a moment, not directly after the
    // click.
    RunWindowFor(50ms);
    EXPECT_EQ(form.gradeStatusLine->toolTip(), hint);
    EXPECT_EQ(form.statusBar->panelText(0), hint);
    EXPECT_FALSE(form.stopTransferButton->isHidden());

    Open(peer.Path());
    const Bytes request = NextWork(peer);
    ASSERT_EQ(request[0], CmdGradeRead);
    peer.Write(Reply(SimRow("first")));
    ASSERT_TRUE(RunWindowUntil([&] { return gradeReplies == 1; }));
    EXPECT_EQ(form.gradeStatusLine->toolTip(), QString()) << "the port is open: nothing waits for it";
    EXPECT_NE(form.statusBar->panelText(0), hint);

    // A download outlives the closing of its port and goes back to waiting, while an upload ends
    // there.
    form.portButton->click();
    RunWindowFor(50ms);
    EXPECT_EQ(form.gradeStatusLine->toolTip(), hint);
    form.stopTransferButton->click();
    RunWindowFor(50ms);
    EXPECT_FALSE(form.gradeTransfer().Downloading());
    EXPECT_EQ(StatusLine(), QStringLiteral("Чтение прервано, считано строк: 1"));
    EXPECT_EQ(Row(1), Downloaded(SimRow("first"))) << "rows read stay";
    EXPECT_TRUE(form.stopTransferButton->isHidden());
    EXPECT_EQ(form.gradeStatusLine->toolTip(), QString());
    EXPECT_EQ(form.statusBar->panelText(0), QString());
}

// The longest texts a cut transfer leaves are read whole where they show.
TEST_F(GradeTransferWindow, ACutTransfersWordsAndCountsAreAllVisible)
{
    for (const char* text : {RowUnansweredText, RowAnsweredLateText, DownloadSendFailedText, UploadSendFailedText}) {
        // Two-digit numbers, the widest that a table of 31 rows can give. A text with fewer places
        // leaves the surplus arguments unused; Qt then only prints a warning.
        const QString shown = QString::fromUtf8(text).arg(31).arg(30).arg(31);
        form.showGradeStatus(shown);
        QLabel* const line = form.gradeStatusLine;
        EXPECT_LT(line->geometry().right(), MainWindow::DesignedSize.width()) << text;
        // heightForWidth is the height the wrapped text needs at this width; a lower label would
        // cut off its last lines.
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << text;
        EXPECT_GT(form.accessCodeCaption->y(), line->geometry().bottom()) << "nothing lies over its last line";
        EXPECT_GT(form.accessCodeInput->y(), form.accessCodeCaption->geometry().bottom() - 1);
    }
    // The caption moves down to make room for a long text and must return once the line is empty.
    form.showGradeStatus(QString());
    EXPECT_EQ(form.accessCodeCaption->y(), 232) << "back in its place";

    form.readFromInstrumentButton->click();
    RunWindowFor(50ms);
    QLabel* const panel = form.statusBar->panel(0);
    // The width of the whole hint on one line, in the panel's own font.
    EXPECT_GE(panel->contentsRect().width(),
              panel->fontMetrics().horizontalAdvance(QString::fromUtf8(TransferWaitsForPortText)));
    form.stopTransferButton->click();
}

// Rows from a file and from the instrument would mix in one table.
TEST_F(GradeTransferWindow, AFileIsNotLoadedWhileADownloadRuns)
{
    const QString path = folder.filePath(QStringLiteral("oils.lbr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one;1;2;3;\r\ntwo;1;2;3;\r\n");
    file.close();
    const GradeRecord before = Row(1);
    // The port stays closed, so no reply can come and row 1 could change only through the load.
    form.readFromInstrumentButton->click();
    // Queued although no dialog may show: if the load were not refused, it would find a valid file
    // and row 1 would become "one".
    choices = {path};
    form.loadFileButton->click();
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(DownloadRunningText)});
    EXPECT_TRUE(shownDialogs.empty()) << "refused before the dialog";
    EXPECT_EQ(Row(1), before);
    EXPECT_TRUE(form.gradeTransfer().Downloading());
    EXPECT_EQ(StatusLine(), Waiting);
    form.stopTransferButton->click();
}

TEST_F(GradeTransferWindow, UploadedRowsAreReadBackFromTheSimulator)
{
    sim::testing::SimulatorProcess simulator({"--steady", "--empty-table"});
    Open(simulator.Path());
    ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));
    Name(3, QStringLiteral("Самотлор"));
    Name(7, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    form.gradeGrid->setCell(2, 7, QStringLiteral("-0.5"));
    form.gradeGrid->setCell(4, 7, QStringLiteral("20"));
    Name(20, QStringLiteral("Ёж №5"));
    answers = {true};
    Upload(QStringLiteral("1234"));
    ASSERT_TRUE(RunWindowUntil([&] { return StatusLine() == UploadDone; }, 10s));

    form.readFromInstrumentButton->click();
    ASSERT_TRUE(WaitForDownload());
    // Rows 3, 7 and 20 of the grid come back as 1, 2 and 3, because the upload closes the gaps.
    EXPECT_EQ(Row(1), Downloaded(SimRow("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0")));
    EXPECT_EQ(Row(2), Downloaded(SimRow("ABCDEFGHIJKLMNO", 9500, 10420, 30000)));
    // The digit 5 is written as \x35 because a plain 5 after \xB9 would be read as a third hex
    // digit of the same escape.
    EXPECT_EQ(Row(3), Downloaded(SimRow("\xA8\xE6 \xB9\x35")));
    EXPECT_EQ(Row(4), GradeRecord{});
    EXPECT_EQ(statuses.last(), DownloadDone);
}

// No status frame has come, so the code "0" would be refused too. The one warning expected shows
// that a running transfer is checked before the code.
TEST_F(GradeTransferWindow, OneTransferAtATimeIsToldInAWarning)
{
    form.readFromInstrumentButton->click();
    Name(1, QStringLiteral("A"));
    Upload(QStringLiteral("0"));
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(DownloadRunningText)});
    EXPECT_FALSE(form.gradeTransfer().Uploading());
    EXPECT_TRUE(form.gradeTransfer().Downloading()) << "the download goes on";
}

TEST_F(GradeTransferWindow, ACoefficientThatIsNoNumberRefusesTheUpload)
{
    // Puts the access code in directly, so that with no port open the coefficient is the only
    // reason left for a refusal.
    form.instrument().Report(1234);
    // A good row before the bad one: it must not be sent on its own.
    Name(4, QStringLiteral("good"));
    Name(5, QStringLiteral("bad"));
    form.gradeGrid->setCell(3, 5, QStringLiteral("0..42"));
    Upload(QStringLiteral("1234"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Строка 5: коэффициент В \"0..42\" не число. Запись не начата.")});
    EXPECT_FALSE(form.gradeTransfer().Uploading());
    EXPECT_EQ(StatusLine(), QString());
}

TEST_F(GradeTransferWindow, ACoefficientTheInstrumentCannotHoldRefusesTheUpload)
{
    form.instrument().Report(1234);
    Name(4, QStringLiteral("bounds"));
    // Both bounds are allowed: -10 is 0 on the instrument's scale and 20 is 30000. Row 4 therefore
    // stays out of the message, while 20.001 in row 6 is one step too high.
    form.gradeGrid->setCell(2, 4, QStringLiteral("-10"));
    form.gradeGrid->setCell(4, 4, QStringLiteral("20.000"));
    Name(6, QStringLiteral("beyond"));
    form.gradeGrid->setCell(4, 6, QStringLiteral("20.001"));
    Upload(QStringLiteral("1234"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Строка 6: коэффициент С = 20.001 вне допустимого диапазона "
                                                   "от -10.000 до 20.000. Запись не начата.")});
    EXPECT_FALSE(form.gradeTransfer().Uploading());
    EXPECT_TRUE(questions.isEmpty());
}

// Every coefficient that stops the upload is told in the one refusal.
TEST_F(GradeTransferWindow, EveryCoefficientTheInstrumentCannotHoldIsToldAtOnce)
{
    form.instrument().Report(1234);
    Name(2, QStringLiteral("low"));
    form.gradeGrid->setCell(2, 2, QStringLiteral("-10.001"));
    Name(4, QStringLiteral("good"));
    Name(6, QStringLiteral("two"));
    form.gradeGrid->setCell(3, 6, QStringLiteral("0..42"));
    form.gradeGrid->setCell(4, 6, QStringLiteral("25"));
    form.gradeGrid->setCell(2, 9, QStringLiteral("99")); // no name: not sent
    Upload(QStringLiteral("1234"));
    // The findings come by row and then by column, each on its own line, and the closing sentence
    // stands once at the end.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Строка 2: коэффициент А = -10.001 вне допустимого диапазона "
                                                   "от -10.000 до 20.000.\n"
                                                   "Строка 6: коэффициент В \"0..42\" не число.\n"
                                                   "Строка 6: коэффициент С = 25 вне допустимого диапазона "
                                                   "от -10.000 до 20.000. Запись не начата.")});
    EXPECT_FALSE(form.gradeTransfer().Uploading());
}

// The question comes before anything is staged; No leaves everything as it was.
TEST_F(GradeTransferWindow, LongNamesAreCutOnlyAfterAYes)
{
    InstrumentPeer peer;
    Open(peer.Path());
    ASSERT_EQ(NextFrame(peer)[0], CmdPoll);
    sim::InstrumentState instrument;
    instrument.K = 1234;
    peer.Write(StatusFrameOf(instrument));
    ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));
    Name(3, QStringLiteral("Приобское месторождение"));
    Name(5, QStringLiteral("short"));
    // 16 characters, one more than fit, so row 7 is listed with row 3 while row 5 is not.
    Name(7, QStringLiteral("sixteen chars..."));
    const QString question = QStringLiteral("Имена в строках 3, 7 длиннее 15 знаков и будут обрезаны. Продолжить?");

    answers = {false};
    Upload(QStringLiteral("1234"));
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(form.gradeTransfer().Uploading());
    EXPECT_EQ(StatusLine(), QString());
    // A staged upload sends a row at every other frame, so four frames are enough to see one.
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ(NextFrame(peer)[0], CmdPoll) << "nothing but polls after No";
    EXPECT_EQ(Row(3).Name, QStringLiteral("Приобское месторождение")) << "the grid keeps the whole name";

    answers = {true};
    Upload(QStringLiteral("1234"));
    EXPECT_EQ(questions, (QStringList{question, question}));
    EXPECT_EQ(StatusLine(), Waiting);
    Bytes frame;
    do
        frame = NextFrame(peer);
    while (!frame.empty() && frame[0] == CmdPoll);
    FrameBuffer expected{};
    // 23 characters become 15: nine letters, a blank and the first five letters of the second
    // word.
    BuildGradeRowFrame(expected, 0, 1.0, 0.42, 0.5, TextToCp1251(QStringLiteral("Приобское место")));
    EXPECT_EQ(frame, Bytes(expected.begin(), expected.begin() + GradeRowFrameLength));
}

struct AccessCase {
    const char* name;
    int reported; // -1: no status frame yet
    const char* typed;
    bool accepted;
};

void PrintTo(const AccessCase& row, std::ostream* os) { *os << row.name; }

class AccessCodes : public GradeTransferWindow, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessCodes, GuardTheUpload)
{
    // Declared outside the if, so that the process lives until the end of the test. For a reported
    // value of -1 it stays null and no port is opened.
    std::unique_ptr<sim::testing::SimulatorProcess> simulator;
    if (GetParam().reported >= 0) {
        simulator = std::make_unique<sim::testing::SimulatorProcess>(
            std::vector<std::string>{"--steady", "--code", std::to_string(GetParam().reported)});
        Open(simulator->Path());
        ASSERT_TRUE(RunWindowUntil([this] { return form.instrument().Reported; }));
    }
    Name(1, QStringLiteral("A"));
    Upload(QString::fromUtf8(GetParam().typed));
    if (GetParam().accepted) {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(' ').toStdString();
        EXPECT_TRUE(form.gradeTransfer().Uploading());
        EXPECT_EQ(StatusLine(), Waiting);
    } else {
        EXPECT_EQ(warnings, QStringList{QString::fromUtf8(WrongAccessCodeText)});
        EXPECT_FALSE(form.gradeTransfer().Uploading());
        EXPECT_EQ(StatusLine(), QString());
    }
}

// The typed text is compared as a number, so "001234" equals 1234. A text that is no number counts
// as 0: it is accepted if the instrument reported 0 and refused if it reported 1234. Before the
// first status frame even "0" is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessCodes,
    ::testing::Values(AccessCase{"Same", 1234, "1234", true},
                      AccessCase{"LeadingZeros", 1234, "001234", true},
                      AccessCase{"OtherNumber", 1234, "1235", false},
                      AccessCase{"Letters", 1234, "abc", false},
                      AccessCase{"Empty", 1234, "", false},
                      AccessCase{"ZeroTyped", 0, "0", true},
                      AccessCase{"ZeroAndLetters", 0, "abc", true},
                      AccessCase{"ZeroAndEmpty", 0, "", true},
                      AccessCase{"BeforeTheFirstStatusFrame", -1, "0", false}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

// A name read from the instrument may hold any byte; through a file and
// back into the instrument each one stays itself. ';' and the line ends are
// the file's own and cannot be part of a name that comes back whole.
TEST_F(GradeTransferWindow, DownloadSaveLoadUploadKeepsEveryByteOfTheNames)
{
    std::vector<std::string> lines;
    std::string name;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == ';' || byte == '\r' || byte == '\n')
            continue;
        // 0x00 comes first in its name: as the second character it would
        // lead the reply and end the table.
        name.push_back(static_cast<char>(byte));
        // 15 bytes of the run and a blank fill the 16 bytes of the instrument's name. More than 15
        // would be cut by the upload.
        if (name.size() == 15) {
            lines.push_back(name + " ;1.000;0.420;0.500;");
            name.clear();
        }
    }
    // The 253 bytes left after the three exceptions make 16 names of 15 and a last one of 13,
    // padded here with 3 blanks: 17 rows.
    lines.push_back(name + std::string(16 - name.size(), ' ') + ";1.000;0.420;0.500;");
    ASSERT_LE(lines.size(), 31u);
    const auto simulator = SimulatorWithTable(lines);
    Open(simulator->Path());
    form.readFromInstrumentButton->click();
    ASSERT_TRUE(WaitForDownload());
    std::vector<GradeRecord> downloaded;
    for (int row = 1; row <= static_cast<int>(lines.size()); ++row)
        downloaded.push_back(Row(row));
    EXPECT_EQ(downloaded.front().Name, Cp1251ToText(lines.front().substr(0, 16)));

    const QString path = folder.filePath(QStringLiteral("all bytes.lbr"));
    // Queued twice, once for the save and once for the load.
    choices = {path, path};
    form.saveFileButton->click();
    // Emptied in between, so that the rows compared below can only come from the file.
    form.resetGradeTable();
    form.loadFileButton->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    for (int row = 1; row <= static_cast<int>(lines.size()); ++row)
        EXPECT_EQ(Row(row), downloaded[static_cast<std::size_t>(row - 1)]) << "row " << row << " after loading";

    Upload(QStringLiteral("1234"));
    // 17 rows with polls between them and the end frame are about 35 frames, some 9 seconds at 250
    // ms each.
    ASSERT_TRUE(RunWindowUntil([&] { return StatusLine() == UploadDone; }, 30s));
    form.readFromInstrumentButton->click();
    ASSERT_TRUE(WaitForDownload());
    for (int row = 1; row <= static_cast<int>(lines.size()); ++row)
        EXPECT_EQ(Row(row), downloaded[static_cast<std::size_t>(row - 1)]) << "row " << row << " read back";
}

} // namespace
