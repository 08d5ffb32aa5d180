// vlagomer-cli read against an instrument that answers late, in pieces or at
// the pace of the line: the file holds exactly the instrument's table, or the
// read fails and says so. Never a row of another reply, never success with a
// wrong table.
#include "cli/tests/CliProcess.h"

#include "sim/testing/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sim::testing::SimulatorProcess;

std::string FileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The table as read from an instrument that answers at once.
const std::string& InstrumentTable()
{
    static const std::string table = [] {
        SimulatorProcess simulator({"--steady", "--code", "4321"});
        const CliResult run = RunCli(RussianUser, {"read", simulator.Path()});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return run.Out;
    }();
    return table;
}

struct Latency {
    const char* name;
    std::vector<std::string> faults; // simulator options
    // Every reply complete inside its frame's 250 ms: the read must succeed.
    bool exact = false;
};

std::ostream& operator<<(std::ostream& out, const Latency& row)
{
    return out << row.name;
}

class CliReadLatency : public ::testing::TestWithParam<Latency> {};

TEST_P(CliReadLatency, GivesTheExactTableOrFailsSayingSo)
{
    ASSERT_FALSE(InstrumentTable().empty());
    std::vector<std::string> arguments{"--steady", "--code", "4321"};
    arguments.insert(arguments.end(), GetParam().faults.begin(), GetParam().faults.end());
    SimulatorProcess simulator(arguments);
    QTemporaryDir folder;
    const fs::path file = fs::path(folder.path().toStdString()) / "read.lbr";
    const CliResult run = RunCli(RussianUser, {"read", simulator.Path(), "-o", file.string()}, 90s);
    if (GetParam().exact) {
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
    }
    if (run.ExitCode == 0) {
        EXPECT_EQ(FileBytes(file), InstrumentTable()) << "success with a table that is not the instrument's";
    } else {
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_FALSE(fs::exists(file)) << "a failed read left a file";
        EXPECT_NE(run.Err, "") << "a failure says why";
    }
}

// Up to 200 ms late (233 ms for a reply paced at 9600 baud) every reply is
// complete inside its frame's 250 ms. Later ones straddle the next frame or
// land in the time of a later one, where only the instrument's own word
// (the count of its grades, two answers alike) tells them apart: 245 ms was
// the delay that once gave three rows of a status reply's bytes, 510 to
// 650 ms and 1050 ms once doubled a row.
INSTANTIATE_TEST_SUITE_P(
    Simulator, CliReadLatency,
    ::testing::Values(Latency{"Delay0", {"--delay", "0"}, true}, Latency{"Delay150", {"--delay", "150"}, true},
                      Latency{"Delay200", {"--delay", "200"}, true}, Latency{"Delay245", {"--delay", "245"}},
                      Latency{"Delay270", {"--delay", "270"}}, Latency{"Delay400", {"--delay", "400"}},
                      Latency{"Delay510", {"--delay", "510"}}, Latency{"Delay650", {"--delay", "650"}},
                      Latency{"Delay1050", {"--delay", "1050"}}, Latency{"Delay1500", {"--delay", "1500"}},
                      Latency{"Realtime120", {"--realtime", "--delay", "120"}, true},
                      Latency{"Realtime200", {"--realtime", "--delay", "200"}, true},
                      Latency{"Realtime230", {"--realtime", "--delay", "230"}},
                      Latency{"Realtime510", {"--realtime", "--delay", "510"}},
                      Latency{"Split100", {"--split", "10,5", "--split-pause", "16", "--delay", "100"}, true},
                      Latency{"Split220", {"--split", "10,5", "--split-pause", "16", "--delay", "220"}},
                      Latency{"AdapterBursts150", {"--split", "8,8,8", "--split-pause", "16", "--delay", "150"}, true},
                      Latency{"SplitRealtime500", {"--split", "10,5", "--realtime", "--delay", "500"}},
                      // A pause longer than a frame's time inside each reply.
                      Latency{"PauseInsideReply550", {"--split", "20", "--split-pause", "550"}},
                      Latency{"PauseInsideReply250", {"--delay", "300", "--split", "20", "--split-pause", "250"}},
                      Latency{"GarbageBefore", {"--garbage", "3"}}, Latency{"ExtraAfter", {"--extra", "2"}}),
    [](const ::testing::TestParamInfo<Latency>& info) { return std::string(info.param.name); });

// At 270 ms every reply falls into the next frame's time: the read can only
// fail, and it says which row went unanswered.
TEST(CliReadTooLate, AnInstrumentThatNeverAnswersInTimeEndsTheReadWithExitOne)
{
    SimulatorProcess simulator({"--steady", "--delay", "270"});
    const CliResult run = RunCli(RussianUser, {"read", simulator.Path()}, 60s);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err, "");
    EXPECT_LT(run.Elapsed, 20s);
}

} // namespace
