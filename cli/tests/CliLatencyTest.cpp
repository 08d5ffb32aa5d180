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
    const CliResult run = RunCli(RussianUser, {"read", simulator.Path(), "-o", file.string()}, 60s);
    if (run.ExitCode == 0) {
        EXPECT_EQ(FileBytes(file), InstrumentTable()) << "success with a table that is not the instrument's";
    } else {
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_FALSE(fs::exists(file)) << "a failed read left a file";
        EXPECT_NE(run.Err, "") << "a failure says why";
    }
}

// Replies later than a frame's 250 ms straddle the next frame; 245 ms was
// the delay that once gave three rows of a status reply's bytes.
INSTANTIATE_TEST_SUITE_P(
    Simulator, CliReadLatency,
    ::testing::Values(Latency{"Delay0", {"--delay", "0"}}, Latency{"Delay150", {"--delay", "150"}},
                      Latency{"Delay200", {"--delay", "200"}}, Latency{"Delay245", {"--delay", "245"}},
                      Latency{"Delay270", {"--delay", "270"}}, Latency{"Delay400", {"--delay", "400"}},
                      Latency{"Realtime120", {"--realtime", "--delay", "120"}},
                      Latency{"Realtime190", {"--realtime", "--delay", "190"}},
                      Latency{"Realtime230", {"--realtime", "--delay", "230"}},
                      Latency{"Split100", {"--split", "10,5", "--delay", "100"}},
                      Latency{"Split220", {"--split", "10,5", "--delay", "220"}},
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
