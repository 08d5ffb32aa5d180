// The serial link end to end: the real window, the real serial layer on a
// pseudo-terminal, and the instrument played by the test or by vlagomer-sim.
#include "app/tests/LinkTesting.h"
#include "app/tests/ShownCaption.h"

#include "link/SerialLink.h"
#include "link/PortPresence.h"
#include "link/WriteThread.h"
#include "link/ReadThread.h"
#include "platform/WinSerial.h"
#include "link/ExchangeScheduler.h"
#include "protocol/StatusReadings.h"
#include "sim/InstrumentFrames.h"
#include "sim/testing/SimulatorProcess.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace linktesting;

const QString NoLink = QString::fromUtf8(NoLinkText);

// Formats the expected text with ReadingText itself, so checks built on it prove which bytes
// reached which field, not how a number is written. It takes the first StatusFrameLength bytes of
// the reply, which must hold at least that many; bytes after them are ignored.
QString Shown(const std::vector<std::uint8_t>& reply, Reading reading)
{
    return QString::fromStdString(ReadingText(StatusBytes(reply.data(), StatusFrameLength), reading));
}

// The timer's next firing stands for a work tick skipped and the poll after it.
bool TicksSparse(const MainWindow& form)
{
    return form.tickSchedule().Pending() == std::chrono::milliseconds(ExchangeScheduler::SparseTickInterval);
}

// Follows one whole exchange: opening switches the controls over, the first poll goes out after
// the delay, and a reply written by the peer ends up in the indicators and in the reply count.
TEST_F(Link, FirstFrameIsThePollHalfASecondAfterOpeningAndItsReplyIsShown)
{
    // Taken before the port is opened, so the measured time also holds the opening itself and can
    // only be longer than the timer's own delay. The 450 ms bound leaves 50 ms of slack below the
    // half second.
    const auto opened = Clock::now();
    Open(peer.Path());
    EXPECT_TRUE(form.portButton->isChecked());
    EXPECT_EQ(ShownCaption(form.portButton), QStringLiteral("Закрыть порт"));
    EXPECT_TRUE(form.exchangeTimer->isActive());
    EXPECT_FALSE(form.portNameBox->isEnabled());
    EXPECT_TRUE(form.writeCoefAButton->isEnabled());
    EXPECT_TRUE(form.writeToInstrumentButton->isEnabled());

    // The first tick is a work tick with nothing to send.
    EXPECT_EQ(Receive(peer, 34), pollFrame);
    EXPECT_GE(Clock::now() - opened, 450ms);

    sim::InstrumentState state;
    state.T = 46000;
    state.W = 1234;
    const Bytes reply = StatusFrameOf(state);
    peer.Write(reply);
    const QString expected = Shown(reply, Reading::Temperature);
    ASSERT_TRUE(RunWindowUntil([&] { return form.temperatureIndicator->text() == expected; }));
    // A literal instead of Shown, so the scaling is checked here too: the raw 1234 set above has
    // to appear as 1.23.
    EXPECT_EQ(form.waterReading->text(), QStringLiteral("W = 1.23% об."));
    EXPECT_EQ(form.coefBIndicator->text(), Shown(reply, Reading::B));
    // A successful write leaves a single space in the status panel. That differs from the empty
    // string expected after the port is closed, so the two states can be told apart.
    EXPECT_EQ(StatusText(), QStringLiteral(" ")) << "the poll was written";
    EXPECT_EQ(replies, 1);
}

// While nothing waits, the timer does not wake for the empty work ticks; a
// command staged after a poll still leaves at its work tick, before the next
// poll, and the timer skips again once it has gone.
TEST_F(Link, EmptyWorkTicksAreSkippedAndAStagedCommandStillLeavesBeforeTheNextPoll)
{
    Open(peer.Path());
    AnswerAPoll(peer);
    ASSERT_TRUE(RunWindowUntil([&] { return TicksSparse(form); }));
    EXPECT_EQ(Receive(peer, 34), pollFrame) << "nothing between two polls";

    Bytes command(CommandFrameLength);
    for (std::size_t i = 0; i < command.size(); ++i)
        command[i] = static_cast<std::uint8_t>(0xA0 + i);
    std::copy(command.begin(), command.end(), form.exchange().CommandFrame().begin());
    form.exchange().StageCommandFrame();
    // As the program's own message loop does: sleeping between events.
    QEventLoop loop;
    QTimer::singleShot(100ms, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Receive(peer, 34), command) << "the command leaves at the work tick after the poll";
    EXPECT_EQ(Receive(peer, 34), pollFrame);
    EXPECT_TRUE(RunWindowUntil([&] { return TicksSparse(form); }));
}

TEST_F(Link, WatchdogReportsTheSixthPollWithoutReplyAndClearsAtThePollAfterOne)
{
    Open(peer.Path());
    for (int poll = 1; poll <= 5; ++poll) {
        ASSERT_EQ(Receive(peer, 34), pollFrame) << "poll " << poll;
        EXPECT_EQ(form.linkStatusLabel->text(), QString()) << "poll " << poll;
    }
    ASSERT_EQ(Receive(peer, 34), pollFrame);
    EXPECT_EQ(form.linkStatusLabel->text(), NoLink);
    EXPECT_EQ(form.exchange().PollsLeft(), 0);
    // As large as the readings' captions, and over none of the page's
    // other controls, the widest reading among them.
    EXPECT_GE(form.linkStatusLabel->height(), form.coefACaption->height());
    form.waterReading->setText(QStringLiteral("W = 99.999"));
    for (QWidget* other : form.indicationPage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != form.linkStatusLabel && !other->isHidden()) {
            EXPECT_FALSE(other->geometry().intersects(form.linkStatusLabel->geometry())) << other->objectName().toStdString();
        }
    }

    ASSERT_EQ(Receive(peer, 34), pollFrame);
    peer.Write(StatusFrameOf({}));
    ASSERT_TRUE(RunWindowUntil([&] { return replies == 1; }));
    EXPECT_EQ(form.exchange().PollsLeft(), 5);
    EXPECT_EQ(form.linkStatusLabel->text(), NoLink) << "the text stays until the next poll tick";

    ASSERT_EQ(Receive(peer, 34), pollFrame);
    EXPECT_EQ(form.linkStatusLabel->text(), QString());
}

TEST_F(Link, ReplyInTwoBurstsIsHandledOnceWhole)
{
    Open(peer.Path());
    ASSERT_EQ(Receive(peer, 34), pollFrame);
    sim::InstrumentState state;
    state.W = 777;
    const Bytes reply = StatusFrameOf(state);

    // As far apart as a USB adapter holds bytes back.
    peer.Write(std::span(reply).first(20));
    RunWindowFor(12ms);
    EXPECT_EQ(replies, 0) << "nothing is read before the whole reply is queued";
    peer.Write(std::span(reply).subspan(20));
    ASSERT_TRUE(RunWindowUntil([&] { return replies == 1; }));
    RunWindowFor(60ms);
    EXPECT_EQ(replies, 1);
    EXPECT_TRUE(std::equal(reply.begin(), reply.end(), lastReply.begin()));
}

// Two bytes more than a status frame: a late reply's tail and a reply, or a
// reply and noise; neither can be told, so nothing is shown.
TEST_F(Link, MoreBytesThanAStatusFrameAreNoReply)
{
    Open(peer.Path());
    ASSERT_EQ(Receive(peer, 34), pollFrame);
    sim::InstrumentState state;
    state.T = 47000;
    Bytes reply = StatusFrameOf(state);
    reply.push_back(0x55);
    reply.push_back(0x66);

    peer.Write(reply);
    // The next poll shows that the exchange carries on after the surplus bytes. The extra 100 ms
    // then leaves room for a late hand-over before the count is checked.
    ASSERT_EQ(Receive(peer, 34), pollFrame);
    RunWindowFor(100ms);
    EXPECT_EQ(replies, 0);
    // Shown reads just the leading StatusFrameLength bytes, so this is the text a reader would get
    // by taking the front of the data for a reply and dropping the last two bytes.
    EXPECT_NE(form.temperatureIndicator->text(), Shown(reply, Reading::Temperature));
}

// 0x03, 0x0A, 0x0D, 0x11 and 0x13 mean something to a terminal; on this line
// they are data.
TEST_F(Link, ControlCharactersCrossIntactBothWays)
{
    std::array<std::uint8_t, 34> command{};
    command[0] = 0x88;
    // Besides the values named above, 0x1A, 0x1C and 0x7F are the usual suspend, quit and erase
    // characters of a Unix terminal.
    const std::array<std::uint8_t, 8> awkward{0x03, 0x0A, 0x0D, 0x11, 0x13, 0x1A, 0x1C, 0x7F};
    // Starts at 1 to keep 0x88 in front. The index wraps at 8, so command[1] is 0x0A, command[7]
    // is 0x7F and command[8] is 0x03; the 33 bytes hold each of the eight values at least four
    // times.
    for (std::size_t i = 1; i < command.size(); ++i)
        command[i] = awkward[i % awkward.size()];
    Open(peer.Path());
    AnswerAPoll(peer);
    std::copy(command.begin(), command.end(), form.exchange().CommandFrame().begin());
    form.exchange().StageCommandFrame();
    Bytes sent = Receive(peer, 34);
    if (sent == pollFrame) // the poll tick came first
        sent = Receive(peer, 34);
    EXPECT_EQ(sent, Bytes(command.begin(), command.end()));

    sim::InstrumentState state;
    // A and Kt carry line feed and carriage return in opposite orders, so a translation of either
    // character into the other would change the reply.
    state.A = 0x0A0D; // high byte first
    state.B = 0x1311;
    state.C = 0x0311;
    state.Kt = 0x0D0A;
    const Bytes reply = StatusFrameOf(state);
    peer.Write(reply);
    // Two, because the poll answered before the command was staged has already counted one reply.
    ASSERT_TRUE(RunWindowUntil([&] { return replies == 2; }));
    EXPECT_TRUE(std::equal(reply.begin(), reply.end(), lastReply.begin()));
    EXPECT_EQ(form.coefAIndicator->text(), Shown(reply, Reading::A));
}

// Records the exchange and transfer state, closes and reopens the port on the same device, and
// compares. The poll count, the poll phase, the download and the bytes of the command frame
// survive; the mark that a command is staged does not.
TEST_F(Link, CloseAndReopenKeepExchangeAndTransferState)
{
    Open(peer.Path());
    ASSERT_EQ(Receive(peer, 34), pollFrame);
    // A weak pointer watches the worker without keeping it alive. A shared one would stop it from
    // ever expiring and make the check after the close fail.
    const std::weak_ptr<ReadThread> firstWorker = form.link().ReadWorker();

    // Taken before the close, so that a close that reset them would show.
    ExchangeScheduler& exchange = form.exchange();
    ASSERT_EQ(form.gradeTransfer().StartDownload().Result, TransferStart::Started);
    FrameBuffer& frame = exchange.CommandFrame();
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(0xA0 + i);
    exchange.StageCommandFrame();
    // A copy, because frame is a reference to the live buffer and would be equal to it whatever
    // the reopening did.
    const FrameBuffer commandFrame = frame;
    const int pollsLeft = exchange.PollsLeft();
    // The count must already be below its starting value; otherwise a reset on reopening would
    // give the same number and go unnoticed.
    ASSERT_LT(pollsLeft, ExchangeScheduler::PollsBeforeNoLink);
    const bool pollNext = exchange.PollTickNext();
    const int rowCounter = form.gradeTransfer().RowCounter();

    ClickPortButton();
    EXPECT_FALSE(form.portButton->isChecked());
    EXPECT_EQ(ShownCaption(form.portButton), QStringLiteral("Открыть порт"));
    EXPECT_EQ(StatusText(), QString::fromUtf8(TransferWaitsForPortText)) << "the download waits for the port";
    EXPECT_FALSE(form.exchangeTimer->isActive());
    EXPECT_TRUE(form.portNameBox->isEnabled());
    EXPECT_FALSE(form.writeCoefAButton->isEnabled());
    EXPECT_FALSE(form.writeToInstrumentButton->isEnabled());
    // A closed port has a null handle, whereas a failed open in PortInUseIsNotOpened leaves
    // INVALID_HANDLE_VALUE. Code that tests the handle has to reckon with both.
    EXPECT_EQ(form.link().Handle(), nullptr);
    EXPECT_TRUE(RunWindowUntil([&] { return firstWorker.expired(); })) << "the receive worker ended";

    ClickPortButton();
    ASSERT_TRUE(form.portButton->isChecked());
    EXPECT_FALSE(form.link().ReadWorker().expired());
    EXPECT_EQ(exchange.PollsLeft(), pollsLeft);
    EXPECT_TRUE(form.gradeTransfer().Downloading());
    EXPECT_EQ(form.gradeTransfer().RowCounter(), rowCounter);
    EXPECT_FALSE(exchange.CommandStaged()) << "a command was meant for the instrument seen before";
    EXPECT_EQ(exchange.CommandFrame(), commandFrame);
    EXPECT_EQ(exchange.PollTickNext(), pollNext);
    // Ends the download before the last check, which expects a plain poll as the next frame.
    form.gradeTransfer().Cancel();

    EXPECT_EQ(Receive(peer, 34), pollFrame) << "the same device answers again";
}

TEST_F(Link, VanishedDeviceNeitherSpinsNorCrashesAndTheNextOpenWorks)
{
    Open(peer.Path());
    ASSERT_EQ(Receive(peer, 34), pollFrame);

    rusage before{};
    // RUSAGE_SELF adds up the threads of the whole process, so time burnt in a worker thread
    // counts although this thread does the measuring.
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    peer.HangUp();
    // Waiting for the no-link text lets several polls go by on the dead device, which gives the
    // CPU measurement a long enough span.
    EXPECT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text() == NoLink; }, 6s));
    EXPECT_EQ(StatusText(), QStringLiteral("Ошибка передачи"));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const auto cpu = [](const rusage& usage) {
        // User and system time are summed, since a loop of failing system calls would spend much
        // of its time in the kernel.
        return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    };
    const auto busy = cpu(after) - cpu(before);
    // Only catches a worker spinning on the dead port; the benchmark measures.
    EXPECT_LT(busy, (Clock::now() - start) / 2) << "CPU time while the device was gone";

    ClickPortButton();
    EXPECT_EQ(StatusText(), QString());
    // A second peer with a path of its own: the hung-up one cannot answer again, and the same
    // window has to work with the new device.
    InstrumentPeer deviceBack;
    Open(deviceBack.Path());
    EXPECT_EQ(Receive(deviceBack, 34), pollFrame);
}

// Each send hands its own result over; a second send right behind the first
// takes nothing from it: both results are shown, and the second frame leaves
// whole after the first (or alone, when its purge dropped the first from the
// line).
TEST_F(Link, EverySendShowsItsResultAndTwoFastSendsLoseNothing)
{
    std::vector<QString> shown;
    const LinkHandOvers window = form.link().HandOvers();
    // Wraps the window's own handler and calls it first, so StatusText() already holds the text
    // for this result when it is recorded. The reply handler is passed on unchanged.
    form.link().SetHandOvers({window.Reply, [&, window](std::uint64_t sequence, bool ok) {
                                  window.SendResult(sequence, ok);
                                  shown.push_back(StatusText());
                              }});
    Open(peer.Path());
    form.exchangeTimer->stop(); // the frames below are the only ones

    Bytes first(34), second(34);
    // The ranges do not overlap, 0x80 to 0xA1 and 0x10 to 0x31, so a received byte tells which
    // frame it came from and mixed frames cannot pass for whole ones.
    for (std::size_t i = 0; i < 34; ++i) {
        first[i] = static_cast<std::uint8_t>(0x80 + i);
        second[i] = static_cast<std::uint8_t>(0x10 + i);
    }
    for (int round = 1; round <= 3; ++round) {
        shown.clear();
        form.link().Send(first, StatusFrameLength);
        const std::weak_ptr<WriteThread> firstWorker = form.link().WriteWorker();
        form.link().Send(second, StatusFrameLength);
        // owner_before compares ownership, not the object, so it still tells the two workers apart
        // after one has ended. Locking both pointers could yield two nulls that look equal.
        EXPECT_TRUE(form.link().WriteWorker().owner_before(firstWorker)
                    || firstWorker.owner_before(form.link().WriteWorker()))
            << "WriteWorker refers to the later send";
        ASSERT_TRUE(RunWindowUntil([&] { return shown.size() == 2; })) << "round " << round;
        EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral(" "), QStringLiteral(" ")})) << "round " << round;

        Bytes both = first;
        both.insert(both.end(), second.begin(), second.end());
        // Asks for both frames but accepts fewer within the second. Any length other than 68 must
        // then be exactly the second frame, so a remnant of the first in front of it fails the
        // test.
        Bytes received = Receive(peer, 68, 1s);
        if (received.size() != 68)
            EXPECT_EQ(received, second) << "round " << round;
        else
            EXPECT_EQ(received, both) << "round " << round;
        // Gives a surplus result time to arrive before the count is checked again.
        RunWindowFor(50ms);
        EXPECT_EQ(shown.size(), 2u) << "one result per send";
    }

    // A send on a device that has gone shows its failure as every send does.
    peer.HangUp();
    // Waits until the link itself knows of the loss, so the send below starts on a device already
    // marked as gone.
    ASSERT_TRUE(RunWindowUntil([&] { return form.link().KnownGone(); }, 3s));
    shown.clear();
    form.link().Send(first, StatusFrameLength);
    ASSERT_TRUE(RunWindowUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown.front(), QStringLiteral("Ошибка передачи"));
}

// A poll whose write succeeds after one that succeeded changes nothing shown:
// its result does not wake the window. The first of an opening and every
// failure do.
TEST_F(Link, OnlySendResultsThatChangeThePanelAreHandedOver)
{
    int results = 0;
    const LinkHandOvers window = form.link().HandOvers();
    // Counts before passing the result on, so results is the number of times the window was
    // called, whatever it then shows.
    form.link().SetHandOvers({window.Reply, [&, window](std::uint64_t sequence, bool ok) {
                                  ++results;
                                  window.SendResult(sequence, ok);
                              }});
    Open(peer.Path());
    for (int poll = 1; poll <= 4; ++poll)
        ASSERT_EQ(Receive(peer, 34), pollFrame) << "poll " << poll;
    RunWindowFor(100ms);
    // Four polls were written but one result arrived: the first success put the space into the
    // panel and the other three would have put the same text there.
    EXPECT_EQ(results, 1);
    EXPECT_EQ(StatusText(), QStringLiteral(" "));

    peer.HangUp();
    ASSERT_TRUE(RunWindowUntil([&] { return StatusText() == QStringLiteral("Ошибка передачи"); }, 3s));
    // A lower bound, because more than one poll may have failed by the time the text is seen.
    EXPECT_GE(results, 2) << "every failure shows";
}

// Once the device is gone and both messages stand, ticks would only repeat
// them: they rest, and staged work wakes them.
TEST_F(Link, TicksRestOnAGoneDeviceUntilWorkIsStaged)
{
    Open(peer.Path());
    AnswerAPoll(peer);
    peer.HangUp();
    ASSERT_TRUE(RunWindowUntil([&] { return !form.exchangeTimer->isActive(); }, 8s)) << "the ticks rest";
    EXPECT_EQ(form.linkStatusLabel->text(), NoLink);
    EXPECT_EQ(StatusText(), QStringLiteral("Ошибка передачи"));
    // The loss of the device does not close the port: the button stays pressed and the user still
    // has to release it, as done further down.
    EXPECT_TRUE(form.portButton->isChecked());

    // Empties the panel, so the failure text checked at the end must come from the command's own
    // attempt and not from the earlier polls.
    form.statusBar->setPanelText(0, QString());
    form.exchange().CommandFrame().fill(0);
    form.exchange().CommandFrame()[0] = 0x88;
    form.exchange().StageCommandFrame();
    // As the program's own message loop does: sleeping between events.
    QEventLoop loop;
    QTimer check;
    // Looks every 20 ms whether the command has been taken and leaves the loop then. The 3 s shot
    // below ends the loop if that does not happen, and the assertion after it tells the two
    // endings apart.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!form.exchange().CommandStaged())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(3s, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(form.exchange().CommandStaged()) << "the command's tick came";
    EXPECT_EQ(StatusText(), QStringLiteral("Ошибка передачи"));

    ClickPortButton();
    EXPECT_FALSE(form.exchangeTimer->isActive());
    InstrumentPeer deviceBack;
    Open(deviceBack.Path());
    EXPECT_TRUE(form.exchangeTimer->isActive());
    EXPECT_EQ(Receive(deviceBack, 34), pollFrame);
}

TEST_F(Link, PortInUseIsNotOpened)
{
    const HANDLE other = CreateFileA(peer.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Open(peer.Path());
    EXPECT_EQ(StatusText(), QStringLiteral("Не удалось открыть порт"));
    EXPECT_TRUE(form.statusBar->panel(0)->toolTip().contains(QStringLiteral("(PID %1)").arg(::getpid())));
    EXPECT_EQ(form.portNoticeLine->text(), form.statusBar->panel(0)->toolTip()) << "the reason shows beside the port";
    EXPECT_TRUE(form.portNoticeLine->isVisibleTo(form.indicationPage));
    EXPECT_FALSE(form.portButton->isChecked());
    EXPECT_FALSE(form.exchangeTimer->isActive());
    EXPECT_EQ(form.link().Handle(), INVALID_HANDLE_VALUE);
    CloseHandle(other);
}

// One name that cannot be used as a port, with what the window must show for it. The message is
// compared whole, the reason as a part of the tooltip.
struct FailingPort {
    const char* label;
    // A function because the temporary folder exists only once the test body runs. It may also
    // create the object it names, as the FIFO and socket cases do.
    std::function<std::string(const QTemporaryDir&)> name;
    const char* message;
    // True where the opening succeeds and reading the settings fails. The button then stays down
    // although nothing is running, and the next click has to release it.
    bool buttonStaysPressed;
    const char* reason;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second test base
// class beside the one ShownWindow already has.
class FailingPorts : public ShownWindow, public ::testing::WithParamInterface<FailingPort> {
protected:
};

TEST_P(FailingPorts, ShowTheirMessageAndStartNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Leaves an empty file called "plain" in the folder, which the RegularFile case names as its
    // port.
    QFile file(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Remembered and compared rather than assumed, so the check holds whichever state the window
    // starts in.
    const bool loadEnabled = form.writeToInstrumentButton->isEnabled();
    form.portNameBox->setCurrentText(QString::fromStdString(GetParam().name(folder)));
    ::testing::internal::CaptureStderr();
    form.portButton->click();
    const std::string errorOutput = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(form.statusBar->panelText(0), QString::fromUtf8(GetParam().message));
    // The reason and its remedy: in the panel's tooltip and one line on standard error.
    const QString reason = form.statusBar->panel(0)->toolTip();
    EXPECT_TRUE(reason.contains(QString::fromUtf8(GetParam().reason))) << reason.toStdString();
    // Compares all of the captured output, so an additional line or a second report of the same
    // failure would fail too.
    EXPECT_EQ(errorOutput, "vlagomer: " + reason.toStdString() + "\n");
    EXPECT_EQ(form.portButton->isChecked(), GetParam().buttonStaysPressed);
    EXPECT_EQ(ShownCaption(form.portButton), QStringLiteral("Открыть порт"));
    EXPECT_FALSE(form.exchangeTimer->isActive());
    EXPECT_TRUE(form.portNameBox->isEnabled());
    EXPECT_EQ(form.writeToInstrumentButton->isEnabled(), loadEnabled) << "nothing else changes";
    EXPECT_TRUE(form.link().ReadWorker().expired());

    if (GetParam().buttonStaysPressed) {
        // The next click releases the button and takes the closing branch.
        form.portButton->click();
        // Nothing was started, yet the closing branch must still clean up: it clears the message
        // and the tooltip and sets the handle to null.
        EXPECT_FALSE(form.portButton->isChecked());
        EXPECT_EQ(form.statusBar->panelText(0), QString());
        EXPECT_EQ(form.statusBar->panel(0)->toolTip(), QString());
        EXPECT_EQ(form.link().Handle(), nullptr);
    }
}

// Creates the FIFO and hands the path back, so the call can stand where a port name is expected. A
// failed mkfifo is recorded as a test failure but the path is returned all the same.
std::string MadeFifo(const std::string& path)
{
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

// The socket file stays after its descriptor is closed.
std::string BoundSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds, so the zero from the initialisation still
    // ends the string. The path has to fit, or bind would create the socket under a shortened
    // name.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
    return path;
}

// The two messages go with the two button states in the table below: with this one the button
// comes up again, with the settings message it stays pressed.
const char* const CannotOpen = "Не удалось открыть порт";
const char* const CannotReadSettings = "Не удалось считать DCB";

// The last argument turns each label into the test's name, so a label has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, FailingPorts,
    ::testing::Values(
        FailingPort{"Empty", [](const QTemporaryDir&) { return std::string(); }, CannotOpen, false,
                    "Имя порта не задано"},
        FailingPort{"NoSuchDevice", [](const QTemporaryDir& d) { return d.filePath("COM1").toStdString(); },
                    CannotOpen, false, "адаптер не подключён"},
        FailingPort{"Directory", [](const QTemporaryDir& d) { return d.path().toStdString(); }, CannotOpen, false,
                    "не последовательный порт (это каталог)"},
        FailingPort{"RegularFile", [](const QTemporaryDir& d) { return d.filePath("plain").toStdString(); },
                    CannotReadSettings, true, "не последовательный порт (это обычный файл)"},
        FailingPort{"DevNull", [](const QTemporaryDir&) { return std::string("/dev/null"); },
                    CannotReadSettings, true, "/dev/null — не последовательный порт."},
        FailingPort{"Fifo", [](const QTemporaryDir& d) { return MadeFifo(d.filePath("fifo").toStdString()); },
                    CannotReadSettings, true, "не последовательный порт."},
        FailingPort{"Socket",
                    [](const QTemporaryDir& d) { return BoundSocket(d.filePath("socket").toStdString()); },
                    CannotOpen, false, "не последовательный порт."},
        // Opens a new pseudo-terminal with nobody at its far end.
        FailingPort{"PseudoTerminalMultiplexer", [](const QTemporaryDir&) { return std::string("/dev/ptmx"); },
                    CannotOpen, false, "нет оборудования"},
        FailingPort{"NameOf4000Characters", [](const QTemporaryDir&) { return std::string(4000, 'C'); },
                    CannotOpen, false, "имя набрано с ошибкой"}),
    [](const ::testing::TestParamInfo<FailingPort>& info) { return std::string(info.param.label); });

// The name goes to the system unchanged: started in a folder holding a COM1
// link to the simulator, the window's default port name reaches it.
TEST_F(Link, DefaultPortNameReachesTheSimulatorLinkedAsCom1)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Declared after the folder and therefore destroyed before it, so the simulator goes while the
    // directory holding its link still exists.
    sim::testing::SimulatorProcess simulator(
        {"--steady", "--link", folder.filePath(QStringLiteral("COM1")).toStdString()});
    const QString previous = QDir::currentPath();
    // The port name is left at its default and is relative, so the current directory decides which
    // COM1 is opened.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    form.portButton->click();
    // Restored before the first assertion that could leave the test, since the directory belongs
    // to the whole process and the temporary one is removed at the end.
    QDir::setCurrent(previous);
    ASSERT_TRUE(form.portButton->isChecked()) << form.statusBar->panelText(0).toStdString();
    EXPECT_TRUE(RunWindowUntil([&] { return replies >= 2; }));
    EXPECT_FALSE(form.coefAIndicator->text().isEmpty());
    EXPECT_EQ(form.linkStatusLabel->text(), QString());
}

// Closing the window while a reply waits to be handed over: the program ends
// without deadlock and nothing reaches the window afterwards.
TEST(LinkShutdown, WindowClosesWhileAHandOverWaits)
{
    InstrumentPeer peer;
    auto form = std::make_unique<MainWindow>();
    form->show();
    int replies = 0;
    const LinkHandOvers window = form->link().HandOvers();
    // Replaces the reply handler with a bare counter. The window's own handler is not called, so a
    // count above zero means that a hand-over ran.
    form->link().SetHandOvers({[&](const ReceivedReply&) { ++replies; }, window.SendResult});
    form->portNameBox->setCurrentText(QString::fromStdString(peer.Path()));
    form->portButton->click();
    ASSERT_EQ(Receive(peer, 34), Bytes(PollFrame().begin(), PollFrame().end()));
    const std::weak_ptr<ReadThread> worker = form->link().ReadWorker();

    peer.Write(StatusFrameOf({}));
    // A plain sleep, unlike RunWindowFor, handles no events, so the reply stays queued for this
    // thread while the window is closed.
    std::this_thread::sleep_for(200ms); // read, and waiting for this thread
    form->close();
    EXPECT_EQ(form->link().Handle(), nullptr);
    form.reset();
    EXPECT_TRUE(worker.expired());
    // Gives a hand-over left in the queue its chance to run now that the window is gone; the count
    // must still be zero afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(replies, 0);
}

} // namespace
