// Every transfer of vlagomer-cli ends, and says why, also against an
// instrument that does what vlagomer-sim never does: the simulator's
// instrument served by the test, which changes it mid-transfer.
#include "cli/tests/CliProcess.h"
#include "cli/tests/ServedInstrument.h"

#include "grades/GradeListFile.h"
#include "sim/InstrumentFrames.h"
#include "sim/StartingState.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <ostream>
#include <regex>

namespace {

using namespace std::chrono_literals;
using Then = ServedInstrument::Then;

sim::InstrumentState Instrument(std::size_t rows = 5)
{
    sim::InstrumentState state = sim::MakeStartingState({.AccessCode = 4321});
    for (std::size_t row = state.Grades.size(); row < rows; ++row) {
        sim::GradeRow grade;
        grade.Name.fill(' ');
        const std::string name = "row " + std::to_string(row + 1);
        std::copy(name.begin(), name.end(), grade.Name.begin());
        state.Grades.push_back(grade);
    }
    return state;
}

// After this many grade rows have come, the instrument does `then`; changing
// its state on the way.
ServedInstrument::FrameRule AfterRows(int rows, Then then, std::function<void(sim::InstrumentState&)> change = {})
{
    return [rows, then, change, received = 0](std::span<const std::uint8_t> frame,
                                              sim::InstrumentState& state) mutable {
        if (frame[0] == sim::CodeGradeRow && ++received == rows) {
            if (change)
                change(state);
            return then;
        }
        return Then::Answer;
    };
}

struct CutCase {
    const char* name;
    std::function<ServedInstrument::FrameRule()> rule;
    const char* reason; // a regular expression
};

std::ostream& operator<<(std::ostream& out, const CutCase& row)
{
    return out << row.name;
}

class CutWrite : public ::testing::TestWithParam<CutCase> {};

// However the upload is cut, the user learns that the instrument's table
// may now be incomplete, and how far it got.
TEST_P(CutWrite, EndsWithTheReasonAndTheRowsSent)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("upload.lbr")).toStdString();
    QStringList lines;
    // More than go in the 3 s after which a silent instrument counts as lost.
    for (int row = 1; row <= 20; ++row)
        lines << QStringLiteral("row %1;1.000;0.420;0.500;").arg(row);
    std::ofstream(file, std::ios::binary) << EncodeGradeListLines(lines).Bytes;

    const ServedInstrument instrument(Instrument(), GetParam().rule());
    const CliResult run = RunCli(RussianUser, {"write", PortOf(instrument.Path()), file, "--code", "4321"}, 60s);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(std::regex_match(run.Err, std::regex(std::string("vlagomer-cli: ") + GetParam().reason
                                                     + ": запись прервана, передано строк: \\d+ из 20; таблица сортов "
                                                       "во влагомере может быть неполной\n")))
        << run.Err;
    EXPECT_EQ(run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Upload, CutWrite,
    ::testing::Values(CutCase{"AccessCodeChanged",
                              [] { return AfterRows(3, Then::Answer, [](sim::InstrumentState& s) { s.K = 1111; }); },
                              "влагомер сообщил другой код доступа, 1111"},
                      CutCase{"Unplugged", [] { return AfterRows(3, Then::Unplug); },
                              "запись в порт не удалась; возможно, адаптер отключён"},
                      CutCase{"FallsSilent", [] { return AfterRows(3, Then::FallSilent); },
                              "нет ответа от влагомера"}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// The access code is checked before every row: no row leaves after the
// instrument has told another one.
TEST(CutUpload, ByAnotherAccessCodeSendsNoRowAfterIt)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("upload.lbr")).toStdString();
    std::ofstream(file, std::ios::binary) << EncodeGradeListLines({QStringLiteral("A;1;0.42;0.5;"),
                                                                   QStringLiteral("B;1;0.42;0.5;"),
                                                                   QStringLiteral("C;1;0.42;0.5;")})
                                                 .Bytes;
    const ServedInstrument instrument(Instrument(), AfterRows(1, Then::Answer, [](sim::InstrumentState& s) { s.K = 7; }));
    const CliResult run = RunCli(EnglishUser, {"write", PortOf(instrument.Path()), file, "--code", "4321"}, 60s);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: the instrument reported another access code, 7: the upload stopped after 1 of 3 "
                       "rows; the instrument's grade table may be incomplete\n");
}

// The window asks for the last row until its user stops it; the command
// line ends by itself, and writes no table that lacks rows.
TEST(CliRead, OfAnInstrumentHoldingMoreThan31RowsEndsSayingSo)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("oils.lbr")).toStdString();
    const ServedInstrument instrument(Instrument(33), [](auto, auto&) { return Then::Answer; });
    const CliResult run = RunCli(RussianUser, {"read", PortOf(instrument.Path()), "-o", file}, 60s);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: влагомер отвечает строкой и после строки 31: он хранит больше сортов, чем можно "
                       "считать: ничего не записано\n");
    EXPECT_FALSE(std::ifstream(file).good());
}

} // namespace
