// The built simulator on a pseudo-terminal, talked to byte by byte from the
// program's end of the line.
#include "sim/InstrumentFrames.h"
#include "sim/StartingState.h"
#include "sim/testing/RawLine.h"
#include "sim/testing/SimulatorProcess.h"

#include "platform/serial/PseudoTerminalPair.h"
#include "protocol/Frames.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace sim {
namespace {

using testing::RawLine;
using testing::SimulatorProcess;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Bytes Poll()
{
    return Bytes(PollFrame().begin(), PollFrame().end());
}

// Builds the expected reply with the simulator's own frame builder, so these tests check the
// transport and the command line, not the layout of the frame.
Bytes Status(const InstrumentState& state)
{
    const StatusFrame frame = BuildStatusFrame(state);
    return Bytes(frame.begin(), frame.end());
}

Bytes Sent(const FrameBuffer& frame, std::size_t length)
{
    return Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
}

// A folder of its own for links, removed afterwards.
class ScratchFolder {
public:
    // mkdtemp replaces the six X characters in place and needs a writable buffer, so the path is
    // taken from the string after the call.
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vlagomer-sim-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    // Tests declare the folder before the simulator, so it is destroyed after it and a link inside
    // is still there while the simulator lives.
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(SimulatorProcess, AnswersAPollWithItsStatusFrame)
{
    // With --steady the readings stay at their starting values, so the reply can be compared byte
    // for byte with a freshly made starting state.
    SimulatorProcess simulator({"--steady", "--code", "4321"});
    RawLine line(simulator.Path());
    line.Write(Poll());
    EXPECT_EQ(line.Read(32), Status(MakeStartingState({.AccessCode = 4321})));
    EXPECT_TRUE(line.ReadFor(100ms).empty()) << "one frame, one reply";
}

// 0x03, 0x0A, 0x0D, 0x11 and 0x13 mean something to a terminal in its
// default mode; on this line they are plain data in both directions.
TEST(SimulatorProcess, TerminalControlBytesCrossIntactBothWays)
{
    SimulatorProcess simulator({"--steady"});
    RawLine line(simulator.Path());
    FrameBuffer frame{};
    // 0x130D is 4877, so dt is 437.7, and scaling it as 500 plus ten times the value gives 4877
    // again.
    const double dt = (0x130D - 500) / 10.0; // travels as 00 0D 13
    WriteCommandFrame(frame, CmdSetZero,
                      {10000, 10000, 10000, 10000, 0, 0, 0, Scaled(ValueKind::Correction, dt), 0x0A11, 0x0A03, 6});
    const Bytes command = Sent(frame, 34);
    // Checks the test's own input: if a change of encoding removed one of these bytes from the
    // command, the test would no longer exercise it.
    for (const std::uint8_t control : {0x03, 0x0A, 0x0D, 0x11, 0x13})
        ASSERT_NE(std::find(command.begin(), command.end(), control), command.end());

    line.Write(command);

    InstrumentState expected = MakeStartingState({});
    expected.Dt = 0x130D;
    expected.U1_Z = 0x0A11;
    expected.U2_Z = 0x0A03;
    EXPECT_EQ(line.Read(32), Status(expected));
}

TEST(SimulatorProcess, FindsTheNextFrameAfterLineNoise)
{
    SimulatorProcess simulator({"--steady"});
    RawLine line(simulator.Path());
    Bytes noise = {0x01, 0x7F, 0x11, 0xA5, 0x13};
    const Bytes poll = Poll();
    // A reader that counted 34 bytes from this cut-off start would swallow 22 bytes of the real
    // poll that follows. The simulator has to find the start of the frame again, and must answer
    // once, not twice.
    noise.insert(noise.end(), poll.begin(), poll.begin() + 12); // a poll cut short
    line.Write(noise);
    line.Write(poll);
    EXPECT_EQ(line.Read(32), Status(MakeStartingState({})));
    EXPECT_TRUE(line.ReadFor(100ms).empty());
}

// One row per fault: the options to start with, the full number of bytes to expect, and the offset
// at which the true status frame begins among them.
struct FaultCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::size_t BytesSent;
    std::size_t StatusAt;
    std::chrono::milliseconds NotBefore; // no reply can be complete sooner
};

void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.Name; }

class SimulatorFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimulatorFaultTest, ReplyArrivesAsAsked)
{
    std::vector<std::string> arguments = {"--steady"};
    arguments.insert(arguments.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
    SimulatorProcess simulator(arguments);
    RawLine line(simulator.Path());

    // The clock starts before the write, so the measured time covers the whole exchange. Just a
    // lower bound is checked, so a busy machine that adds delay does not break that comparison.
    const auto sent = Clock::now();
    line.Write(Poll());
    const Bytes reply = line.Read(GetParam().BytesSent);
    const auto complete = Clock::now();

    // A short reply has to stop the test here, because the iterators below assume that all the
    // bytes arrived.
    ASSERT_EQ(reply.size(), GetParam().BytesSent);
    const Bytes status(reply.begin() + static_cast<std::ptrdiff_t>(GetParam().StatusAt),
                       reply.begin() + static_cast<std::ptrdiff_t>(GetParam().StatusAt) + 32);
    EXPECT_EQ(status, Status(MakeStartingState({})));
    EXPECT_GE(complete - sent, GetParam().NotBefore);
    EXPECT_TRUE(line.ReadFor(100ms).empty());
}

// The last row follows from the line speed: 32 bytes of ten bit times each take about 33.3 ms,
// rounded down to 33.
INSTANTIATE_TEST_SUITE_P(Faults, SimulatorFaultTest,
    ::testing::Values(
        FaultCase{"SplitTwentyThenTwelve", {"--split", "20,12", "--split-pause", "300"}, 32, 0, 300ms},
        FaultCase{"Late", {"--delay", "300"}, 32, 0, 300ms},
        FaultCase{"ExtraBytes", {"--extra", "2"}, 34, 0, 0ms},
        FaultCase{"GarbageFirst", {"--garbage", "3"}, 35, 3, 0ms},
        FaultCase{"PacedLikeTheLine", {"--realtime"}, 32, 0, 33ms}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SimulatorProcess, SplitReplyComesInTwoPieces)
{
    // The pause of 2000 ms is twice the 1000 ms the first read waits, so that read must come back
    // short with the first 20 bytes alone.
    SimulatorProcess simulator({"--steady", "--split", "20,12", "--split-pause", "2000"});
    RawLine line(simulator.Path());
    line.Write(Poll());
    // The second piece cannot come before the pause is over.
    const Bytes first = line.Read(32, 1000ms);
    ASSERT_EQ(first.size(), 20u);
    const Bytes second = line.Read(12);
    Bytes whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    EXPECT_EQ(whole, Status(MakeStartingState({})));
}

TEST(SimulatorProcess, SilentNeverAnswers)
{
    SimulatorProcess simulator({"--silent"});
    RawLine line(simulator.Path());
    line.Write(Poll());
    // Silence can be shown just for a limited time, here half a second, well beyond what a prompt
    // reply takes.
    EXPECT_TRUE(line.ReadFor(500ms).empty());
}

TEST(SimulatorProcess, UploadedTableIsReadBackRowByRow)
{
    SimulatorProcess simulator({"--steady"});
    RawLine line(simulator.Path());
    struct Row {
        std::string Name1251;
        double A, B, C;
    };
    // The rows cover a short Cyrillic name, a negative coefficient and a name too long to travel
    // whole.
    const std::vector<Row> rows = {
        {"\xD3\xF0\xE0\xEB\xFB", 1.0, 0.42, 0.5}, // "Уралы"
        {"Brent blend", -0.5, 0.0, 20.0},
        {"\xC7\xE0\xEF\xE0\xE4\xED\xEE-\xD1\xE8\xE1\xE8\xF0\xF1\xEA\xE0\xFF", 0.125, 0.333, 1.999}, // "Западно-Сибирская", 17 characters
    };

    FrameBuffer frame{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BuildGradeRowFrame(frame, static_cast<int>(i), rows[i].A, rows[i].B, rows[i].C, rows[i].Name1251);
        line.Write(Sent(frame, 43));
    }
    BuildGradeEndFrame(frame, static_cast<int>(rows.size()));
    line.Write(Sent(frame, 34));
    // Besides proving the silence, this makes sure no stray bytes are waiting that the row replies
    // below could be confused with.
    EXPECT_TRUE(line.ReadFor(200ms).empty()) << "grade rows and the end of upload get no answer";

    for (std::size_t i = 0; i < rows.size(); ++i) {
        BuildRowRequestFrame(frame, static_cast<int>(i));
        line.Write(Sent(frame, 34));
        const Bytes reply = line.Read(28);
        ASSERT_EQ(reply.size(), 28u);
        GradeRow expected;
        expected.Name.fill(' ');
        // Fifteen characters travel, so the 17-character name loses its last two, and the
        // sixteenth place keeps the blank filled in above.
        const std::string sentName = rows[i].Name1251.substr(0, 15);
        std::copy(sentName.begin(), sentName.end(), expected.Name.begin());
        // The expected row holds the scaled number, not the fraction: 0.42 is stored as 10420 and
        // 0.333 as 10333.
        expected.A = static_cast<std::uint16_t>(Scaled(ValueKind::Coefficient, rows[i].A));
        expected.B = static_cast<std::uint16_t>(Scaled(ValueKind::Coefficient, rows[i].B));
        expected.C = static_cast<std::uint16_t>(Scaled(ValueKind::Coefficient, rows[i].C));
        const GradeReply expectedReply = BuildGradeReply(expected);
        EXPECT_EQ(reply, Bytes(expectedReply.begin(), expectedReply.end())) << "row " << i;
    }
    // The index is one past the last row. The answer has the full 28 bytes of a row reply, and its
    // first byte of 0x00 marks the end.
    BuildRowRequestFrame(frame, static_cast<int>(rows.size()));
    line.Write(Sent(frame, 34));
    const Bytes end = line.Read(28);
    ASSERT_EQ(end.size(), 28u);
    EXPECT_EQ(end[0], 0x00);

    line.Write(Poll());
    const Bytes status = line.Read(32);
    ASSERT_EQ(status.size(), 32u);
    // Three rows give 2, since this byte holds the count less one.
    EXPECT_EQ(status[13], rows.size() - 1);
}

TEST(SimulatorProcess, ProgramMayCloseAndReopenItsEnd)
{
    SimulatorProcess simulator({"--steady"});
    for (int opening = 0; opening < 3; ++opening) {
        // The line closes at the end of each round. On Linux a read from the master side fails
        // while no one has the terminal open, and the simulator must live through that and serve
        // the next opening.
        RawLine line(simulator.Path());
        line.Write(Poll());
        EXPECT_EQ(line.Read(32).size(), 32u) << "opening " << opening;
    }
}

TEST(SimulatorProcess, LinkReplacesAStaleOneAndGoesAtExit)
{
    ScratchFolder folder;
    const auto link = folder.Path() / "COM1";
    // A symbolic link may point to a target that does not exist, which imitates what a run that
    // ended abruptly leaves behind.
    std::filesystem::create_symlink("/dev/pts/nonexistent-terminal", link);

    SimulatorProcess simulator({"--steady", "--link", link.string()});
    EXPECT_EQ(std::filesystem::read_symlink(link), simulator.Path());
    {
        // The inner block closes the line before the simulator is told to stop.
        RawLine line(link.string());
        line.Write(Poll());
        EXPECT_EQ(line.Read(32).size(), 32u);
    }
    EXPECT_EQ(simulator.Stop(SIGTERM), 0);
    // is_symlink looks at the link itself; exists would follow it and could report false for a
    // link that is still there but dangling.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(SimulatorProcess, LinkNeverReplacesAnOrdinaryFile)
{
    ScratchFolder folder;
    const auto file = folder.Path() / "COM1";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // simulator starts.
    std::ofstream(file) << "keep me";
    // A simulator that refuses to start shows up as an exception from the constructor. The text
    // read back below proves that the file was also left as it was.
    EXPECT_THROW(SimulatorProcess({"--link", file.string()}), std::runtime_error);
    std::ifstream kept(file);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST(SimulatorProcess, StopsCleanlyOnInterrupt)
{
    SimulatorProcess simulator({});
    EXPECT_EQ(simulator.Stop(SIGINT), 0);
}

TEST(SimulatorProcess, HangUpIsSeenAtTheProgramsEnd)
{
    ScratchFolder folder;
    const auto link = folder.Path() / "COM1";
    SimulatorProcess simulator({"--hangup-after", "0.5", "--link", link.string()});
    RawLine line(simulator.Path());

    // POLLHUP and POLLERR are reported without being asked for, so requesting POLLIN is enough.
    // The revents field starts at 0, which lets the loop test it before the first poll.
    pollfd watch{line.Fd(), POLLIN, 0};
    const auto deadline = Clock::now() + 20s;
    while (!(watch.revents & (POLLHUP | POLLERR)) && Clock::now() < deadline)
        ::poll(&watch, 1, 1000);
    EXPECT_TRUE(watch.revents & (POLLHUP | POLLERR));
    std::uint8_t byte = 0;
    // After a hang-up a read gives 0 or -1, and no byte may come through.
    EXPECT_LE(::read(line.Fd(), &byte, 1), 0);
    EXPECT_EQ(simulator.WaitForExit(20s), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// A pseudo-terminal made by the test stands in for a USB-serial adapter.
class SerialDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        serial::PseudoTerminalPair pair = serial::OpenPseudoTerminalPair();
        // The test keeps the master end open for its whole life, since closing it would hang up
        // the terminal under the simulator. The simulator gets just the path and opens the other
        // end itself.
        master_ = std::move(pair.Master);
        devicePath_ = std::move(pair.Path);
    }

    serial::FileDescriptor master_;
    std::string devicePath_;
};

TEST_F(SerialDeviceTest, AnswersOnAGivenDeviceAndHoldsItExclusively)
{
    SimulatorProcess simulator({"--steady", "--device", devicePath_});
    EXPECT_EQ(simulator.Path(), devicePath_);

    const Bytes poll = Poll();
    ASSERT_EQ(::write(master_.Get(), poll.data(), poll.size()), 34);
    Bytes reply;
    const auto deadline = Clock::now() + 10s;
    // The reply may arrive in several pieces, so they are gathered until 32 bytes are in. A poll
    // that times out or is interrupted is tried again until the deadline.
    while (reply.size() < 32 && Clock::now() < deadline) {
        pollfd watch{master_.Get(), POLLIN, 0};
        if (::poll(&watch, 1, 1000) <= 0)
            continue;
        std::uint8_t buffer[64];
        const ssize_t got = ::read(master_.Get(), buffer, sizeof buffer);
        ASSERT_GT(got, 0);
        reply.insert(reply.end(), buffer, buffer + got);
    }
    EXPECT_EQ(reply, Status(MakeStartingState({})));

    // The first simulator is still running and holds the device, so a second one on the same path
    // must fail to start.
    EXPECT_THROW(SimulatorProcess({"--device", devicePath_}), std::runtime_error);
}

} // namespace
} // namespace sim
