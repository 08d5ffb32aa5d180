// What the user relies on when the line misbehaves: the real window against
// an instrument on a pseudo-terminal that hangs up, is unplugged and plugged
// in again, is shared, floods the line, answers short, long or late. After
// each fault: no crash, no spin, the right text on the window, and the
// threads and descriptors of the program back to their count before it.
#include "app/tests/InstrumentPeer.h"
#include "app/tests/LinkTesting.h"
#include "app/tests/WindowTesting.h"

#include "link/SerialLink.h"
#include "link/SerialLink.h"
#include "platform/Thread.h"
#include "link/ExchangeScheduler.h"
#include "sim/testing/SimulatorProcess.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace linktesting;

const QString NoLink = QString::fromUtf8(NoLinkText);
const QString SendFailed = QStringLiteral("Ошибка передачи");
constexpr std::uint16_t AccessCode = 1234; // what the test instrument reports

// Threads kept idle for worker bodies stay once started, so they do not count.
std::size_t ThreadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:"))
            return std::stoul(line.substr(8)) - TThread::IdleThreads();
    return 0;
}

std::size_t DescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::chrono::microseconds ProcessCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto time = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

Bytes ReplyOf(std::uint16_t w)
{
    sim::InstrumentState state;
    state.W = w;
    state.K = AccessCode;
    return StatusFrameOf(state);
}

// The window, its instrument under a name that outlives a replug, and what
// the window was handed.
class Faults : public ShownWindow {
public:
    void SetUp() override
    {
        ShownWindow::SetUp();
        const LinkHandOvers window = form.link().HandOvers();
        form.link().SetHandOvers({[this, window](const ReceivedReply& reply) {
                                      handed.push_back(reply.Bytes);
                                      window.Reply(reply);
                                  },
                                  window.SendResult});
        ASSERT_TRUE(folder.isValid());
        portName = folder.filePath(QStringLiteral("COM1")).toStdString();
        Plug();
    }

    void TearDown() override
    {
        if (form.portButton->isChecked())
            form.portButton->click();
    }

    // A device appears under the port name.
    void Plug()
    {
        peer = std::make_unique<InstrumentPeer>();
        std::filesystem::remove(portName);
        std::filesystem::create_symlink(peer->Path(), portName);
    }

    void OpenPort()
    {
        form.portNameBox->setCurrentText(QString::fromStdString(portName));
        form.portButton->click();
        ASSERT_TRUE(form.portButton->isChecked()) << form.statusBar->panelText(0).toStdString();
    }

    void ClosePort() { form.portButton->click(); }

    // Answers the next poll with these bytes.
    void AnswerPoll(const Bytes& reply)
    {
        ASSERT_EQ(Receive(*peer, 34).size(), 34u);
        peer->Write(reply);
    }

    bool ShownReading(std::uint16_t w)
    {
        return RunWindowUntil([&] { return !handed.empty() && handed.back() == ReplyOf(w); });
    }

    QTemporaryDir folder;
    std::string portName;
    std::unique_ptr<InstrumentPeer> peer;
    std::vector<Bytes> handed;
};

struct FaultCase {
    const char* name;
    // Plays the fault on an open port with one reply shown.
    std::function<void(Faults&)> play;
    // What the window shows while the fault lasts: status panel 0, linkStatusLabel.
    const QString* panel;
    const QString* linkLabel;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& row)
{
    return out << row.name;
}

class Fault : public Faults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Fault, NeitherCrashesNorSpinsNorLeaks)
{
    const std::size_t threads = ThreadCount();
    const std::size_t descriptors = DescriptorCount();
    OpenPort();
    AnswerPoll(ReplyOf(100));
    ASSERT_TRUE(ShownReading(100));

    GetParam().play(*this);
    if (GetParam().panel) {
        EXPECT_TRUE(RunWindowUntil([&] { return form.statusBar->panelText(0) == *GetParam().panel; }, 10s))
            << form.statusBar->panelText(0).toStdString();
    }
    if (GetParam().linkLabel) {
        EXPECT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text() == *GetParam().linkLabel; }, 10s))
            << form.linkStatusLabel->text().toStdString();
    }

    const auto cpuBefore = ProcessCpuTime();
    const auto wallBefore = Clock::now();
    RunWindowFor(3s);
    const auto cpu = ProcessCpuTime() - cpuBefore;
    EXPECT_LT(cpu, (Clock::now() - wallBefore) / 4) << "CPU time over 3 s after the fault";
    for (const Bytes& reply : handed)
        EXPECT_EQ(reply[30] | reply[31] << 8, AccessCode) << "a reply made of broken ones was shown";

    ClosePort();
    peer.reset();
    Plug();
    EXPECT_TRUE(RunWindowUntil([&] { return ThreadCount() <= threads && DescriptorCount() <= descriptors; }))
        << "threads " << ThreadCount() << " (before " << threads << "), descriptors " << DescriptorCount()
        << " (before " << descriptors << ")";
}

// The status replies a broken instrument keeps sending: every poll answered
// by what answer() makes of a good reply, for a while.
void AnswerEveryPollFor(Faults& faults, std::chrono::seconds span, const std::function<Bytes(Bytes)>& answer)
{
    const auto end = Clock::now() + span;
    std::uint16_t w = 200;
    while (Clock::now() < end) {
        const Bytes poll = Receive(*faults.peer, 34, 1s);
        if (poll.size() == 34)
            faults.peer->Write(answer(ReplyOf(w++)));
    }
}

const QString Blank = QStringLiteral(" ");
const QString Empty;

INSTANTIATE_TEST_SUITE_P(
    Line, Fault,
    ::testing::Values(
        FaultCase{"HangUpWhileTheReceiveWorkerWaits", [](Faults& f) { f.peer->HangUp(); }, &SendFailed, &NoLink},
        FaultCase{"HangUpInTheMiddleOfAReply",
                  [](Faults& f) {
                      ASSERT_EQ(Receive(*f.peer, 34).size(), 34u);
                      const Bytes reply = ReplyOf(300);
                      f.peer->Write(std::span(reply).first(16));
                      RunWindowFor(20ms);
                      f.peer->HangUp();
                  },
                  &SendFailed, &NoLink},
        FaultCase{"HangUpAsAPollArrives",
                  [](Faults& f) {
                      ASSERT_EQ(Receive(*f.peer, 1).size(), 1u);
                      f.peer->HangUp();
                  },
                  &SendFailed, &NoLink},
        FaultCase{"RandomBytes100k",
                  [](Faults& f) {
                      std::mt19937 random(9);
                      Bytes noise(100'000);
                      for (std::uint8_t& byte : noise)
                          byte = static_cast<std::uint8_t>(random());
                      for (std::size_t at = 0; at < noise.size(); at += 1000) {
                          f.peer->Write(std::span(noise).subspan(at, 1000));
                          RunWindowFor(5ms);
                      }
                      // Noise is shown as readings: what was handed over of it is no reply.
                      f.peer->Read(100'000, 300ms);
                      RunWindowFor(1s);
                      f.handed.clear();
                      AnswerEveryPollFor(f, 3s, [](Bytes reply) { return reply; });
                      RunWindowFor(100ms);
                      EXPECT_GE(f.handed.size(), 3u) << "good replies are shown again";
                  },
                  &Blank, &Empty},
        FaultCase{"RepliesOneByteShort",
                  [](Faults& f) {
                      f.handed.clear();
                      AnswerEveryPollFor(f, 5s, [](Bytes reply) {
                          reply.pop_back();
                          return reply;
                      });
                      EXPECT_TRUE(f.handed.empty()) << "a short reply was read on with the next";
                  },
                  &Blank, &NoLink},
        // One byte more than a status frame may be a late reply's tail before
        // a reply: no reply at all.
        FaultCase{"RepliesOneByteLong",
                  [](Faults& f) {
                      f.handed.clear();
                      AnswerEveryPollFor(f, 5s, [](Bytes reply) {
                          reply.push_back(0x7F);
                          return reply;
                      });
                      EXPECT_TRUE(f.handed.empty()) << "a reply with a byte too many was shown";
                  },
                  &Blank, &NoLink}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// An instrument that always answers just before the next poll: each reply
// is on the wire from 490 to 523 ms after its poll, across the next poll's
// leaving. Read whole, it is the answer to the poll it began after; a byte
// of it still unread as the poll leaves is dropped and costs the reply (on
// a busy machine, every one). Nothing of two replies is ever shown as one.
TEST_F(Faults, LateReplyOnEveryTickIsNeverShownInPieces)
{
    sim::testing::SimulatorProcess simulator({"--steady", "--delay", "490", "--realtime"});
    form.portNameBox->setCurrentText(QString::fromStdString(simulator.Path()));
    form.portButton->click();
    ASSERT_TRUE(form.portButton->isChecked());
    RunWindowFor(6s);
    for (const Bytes& reply : handed)
        EXPECT_EQ(reply[30] | reply[31] << 8, 1234) << "pieces of two replies shown as one";
}

// The device is unplugged and a new one appears at the same name; the user
// closes and opens the port: readings come back without restarting.
TEST_F(Faults, ReplugAndReopenBringReadingsBack)
{
    const std::size_t threads = ThreadCount();
    OpenPort();
    AnswerPoll(ReplyOf(100));
    ASSERT_TRUE(ShownReading(100));
    peer->HangUp();
    ASSERT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text() == NoLink; }, 10s));

    Plug();
    ClosePort();
    OpenPort();
    AnswerPoll(ReplyOf(500));
    EXPECT_TRUE(ShownReading(500));
    ASSERT_EQ(Receive(*peer, 34).size(), 34u);
    EXPECT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text().isEmpty(); }));
    ClosePort();
    EXPECT_TRUE(RunWindowUntil([&] { return ThreadCount() <= threads; }));
}

// A second copy of the program opens the same port: it is refused, and the
// first goes on showing readings.
TEST_F(Faults, SecondInstanceIsRefusedAndTheFirstGoesOn)
{
    OpenPort();
    AnswerPoll(ReplyOf(100));
    ASSERT_TRUE(ShownReading(100));

    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        ::alarm(10); // a lock held by a thread that is not in the child ends it, not the test
        SerialLink link;
        const QString failure = link.Open(QString::fromStdString(portName));
        ::_exit(failure == QStringLiteral("Не удалось открыть порт") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second instance opened the port";

    AnswerPoll(ReplyOf(101));
    EXPECT_TRUE(ShownReading(101));
}

} // namespace
