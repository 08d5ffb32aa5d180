// vlagomer-cli as a user runs it, against vlagomer-sim on a pseudo-terminal;
// a Russian user unless a test says otherwise.
#include "cli/tests/CliProcess.h"

#include "cli/ReadingText.h"
#include "grades/GradeListFile.h"
#include "link/PortDiscovery.h"
#include "platform/Cp1251.h"
#include "platform/serial/UucpLock.h"
#include "protocol/Frames.h"
#include "protocol/StatusReadings.h"
#include "sim/testing/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <span>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sim::testing::SimulatorProcess;

namespace {

// Splits at line feeds. A final one adds no empty line, so "a\nb\n" gives two lines, while a
// carriage return stays at the end of its line, which the tests of the CSV dialects rely on.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    fs::path Path() const { return folder_.path().toStdString(); }

private:
    QTemporaryDir folder_;
};

// What watch tells standard error when it ends well, of the simulator's
// steady readings (no spread of a single one): their number in the group.
const std::regex SteadySummary(R"(vlagomer-cli: W, %: показаний (\d+), среднее 1\.2000, СКО (?:0\.0000|—), мин\. 1\.200, макс\. 1\.200\n)");

// The pattern must match the whole of standard error, so one more line of any kind gives 0.
// Comparing the result with the number of printed readings therefore also shows that nothing else
// was told.
std::size_t SummaryCount(const std::string& err)
{
    std::smatch match;
    return std::regex_match(err, match, SteadySummary) ? std::stoul(match[1]) : 0;
}

// The simulator's steady readings, as the CSV carries them.
const std::regex SteadyCsvRow(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d),1\.200,20\.0,1,1\.000,0\.420,0\.500,0\.000,2\.000,6\.800)");

// Runs a watch with its CSV in a file and its plain lines on standard output, then checks that
// both carry the same number of readings and that the summary counts them too.
TEST(CliWatch, WritesACsvRowEveryPollAndEndsAfterTheSecondsGiven)
{
    SimulatorProcess simulator({"--steady"});
    TemporaryFolder folder;
    const fs::path csv = folder.Path() / "readings.csv";
    const CliResult run = RunCli(RussianUser, {"watch", PortOf(simulator.Path()), "--csv", csv.string(), "--seconds", "2"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // The lower bound shows that the run lasted the seconds asked for; the wide upper one leaves
    // room for a slow start.
    EXPECT_GE(run.Elapsed, 2s);
    EXPECT_LT(run.Elapsed, 20s);

    std::ifstream file(csv);
    const std::vector<std::string> rows = Lines(std::string(std::istreambuf_iterator<char>(file), {}));
    // An ASSERT, because the lines below index rows[0] and subtract 1 from the size.
    ASSERT_GE(rows.size(), 3u) << "a header and a row for each of at least two polls";
    EXPECT_EQ(rows[0], "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_TRUE(std::regex_match(rows[i], SteadyCsvRow)) << rows[i];
        // The pattern checks only the shape of the time. A thirteenth month would match it, but Qt
        // would not parse it into a valid date.
        EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(rows[i].substr(0, rows[i].find(','))),
                                          Qt::ISODateWithMs)
                        .isValid())
            << rows[i];
    }
    // The same readings as plain lines for a person.
    const std::vector<std::string> lines = Lines(run.Out);
    // The CSV has a header and the plain lines have none, hence one less.
    EXPECT_EQ(lines.size(), rows.size() - 1);
    EXPECT_EQ(SummaryCount(run.Err), lines.size()) << run.Err;
    for (const std::string& line : lines)
        EXPECT_NE(line.find("  W 1.200 %  t 20.0 °C  grade 1  A 1.000  B 0.420  C 0.500  Kt 0.000  Wmax 2.000  Ub 6.800"),
                  std::string::npos)
            << line;
}

// Both options are given in their "--name=value" form here, where the test above passes name and
// value as separate arguments.
TEST(CliWatch, CsvToStandardOutputReplacesThePlainLines)
{
    SimulatorProcess simulator({"--steady"});
    const CliResult run = RunCli(RussianUser, {"watch", PortOf(simulator.Path()), "--csv=-", "--seconds=1.5"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 2u) << run.Out;
    EXPECT_EQ(lines[0], "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub");
    EXPECT_TRUE(std::regex_match(lines[1], SteadyCsvRow)) << lines[1];
}

// An instrument that answers each poll 200 ms late, plainly or at the pace
// of the line (its reply then complete 233 ms after the poll): every poll's
// reading is shown.
class LateInstrument : public ::testing::TestWithParam<std::vector<std::string>> {};

// The parameter holds the simulator's delay options, which are added to --steady so that each row
// can still be matched against the fixed readings.
TEST_P(LateInstrument, EveryReadingIsShown)
{
    std::vector<std::string> arguments{"--steady"};
    arguments.insert(arguments.end(), GetParam().begin(), GetParam().end());
    SimulatorProcess simulator(arguments);
    const CliResult run = RunCli(RussianUser, {"watch", PortOf(simulator.Path()), "--csv=-", "--seconds=5"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    // Polls leave 0.5 s after the opening and every 0.5 s on: nine answered
    // within five seconds; one of them may fall at the end on a slow machine.
    EXPECT_GE(lines.size(), 1u + 8u) << run.Out;
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], SteadyCsvRow)) << lines[i];
}

INSTANTIATE_TEST_SUITE_P(Delay200, LateInstrument,
                         ::testing::Values(std::vector<std::string>{"--delay", "200"},
                                           std::vector<std::string>{"--realtime", "--delay", "200"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             // Names the two runs by their place in the list of values above; a
                             // reordered list needs this changed with it.
                             return info.index == 0 ? std::string("Plain") : std::string("Paced");
                         });

// No --seconds is given, so the signal is what ends the run.
TEST(CliWatch, CtrlCEndsItWell)
{
    SimulatorProcess simulator({"--steady"});
    CliProcess watch(RussianUser, {"watch", PortOf(simulator.Path())});
    // Waits for the end of a plain line with its line feed, so at least one whole reading is out
    // before the signal goes and the summary has something to count.
    ASSERT_TRUE(watch.WaitForOutput("Ub 6.800\n", 20s));
    watch.Signal(SIGINT);
    const CliResult run = watch.Wait(20s);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(SummaryCount(run.Err), Lines(run.Out).size()) << run.Err;
}

TEST(CliWatch, TerminationEndsItWithTheSummary)
{
    SimulatorProcess simulator({"--steady"});
    CliProcess watch(RussianUser, {"watch", PortOf(simulator.Path()), "--csv=-"});
    ASSERT_TRUE(watch.WaitForOutput("6.800\n", 20s));
    watch.Signal(SIGTERM);
    const CliResult run = watch.Wait(20s);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    // Standard output holds the CSV here, so its header line is taken off before the comparison.
    EXPECT_EQ(SummaryCount(run.Err), Lines(run.Out).size() - 1) << run.Err;
}

// The simulator's W wanders: the figures are those of the readings printed.
TEST(CliWatch, SummaryGivesTheFiguresOfThePrintedReadings)
{
    // Without --steady the readings differ from one another, which gives the mean, the spread and
    // the extremes something to show.
    SimulatorProcess simulator({});
    const CliResult run = RunCli(EnglishUser, {"watch", PortOf(simulator.Path()), "--seconds", "4"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<double> w;
    // The figures are worked out again from the text a user sees, three decimals of W, and not
    // from the frames.
    const std::regex reading(R"(  W (-?\d+\.\d{3}) %)");
    for (const std::string& line : Lines(run.Out)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, reading)) << line;
        w.push_back(std::stod(match[1]));
    }
    // Also keeps the divisor below, the count less one, above zero.
    ASSERT_GE(w.size(), 5u);
    double mean = 0;
    for (const double x : w)
        mean += x / double(w.size());
    double squares = 0;
    for (const double x : w)
        squares += (x - mean) * (x - mean);
    // The sample standard deviation, divided by n - 1. For 1.0 and 1.2 the mean is 1.1 and the
    // squares add up to 0.02, which gives 0.1414; dividing by n would give 0.1.
    const double spread = std::sqrt(squares / double(w.size() - 1));

    std::smatch told;
    ASSERT_TRUE(std::regex_match(run.Err, told,
                                 std::regex(R"(vlagomer-cli: W, %: (\d+) readings, mean (\S+), standard deviation (\S+), )"
                                            R"(min (\S+), max (\S+)\n)")))
        << run.Err;
    EXPECT_EQ(std::stoul(told[1]), w.size());
    // The mean and the spread are told to four decimals, so rounding may move them by half of the
    // last one, 0.00005. The 1e-9 covers the error of the floating-point sums.
    EXPECT_NEAR(std::stod(told[2]), mean, 0.00005 + 1e-9);
    EXPECT_NEAR(std::stod(told[3]), spread, 0.00005 + 1e-9);
    // The extremes are printed with the same number pattern as the readings themselves, so they
    // are compared exactly.
    EXPECT_EQ(std::stod(told[4]), *std::min_element(w.begin(), w.end()));
    EXPECT_EQ(std::stod(told[5]), *std::max_element(w.begin(), w.end()));
}

// The times and the CSV a watch writes, for a user in Moscow.
struct WatchOutputCase {
    // Becomes the test's name suffix, so it may hold only letters, digits and underscores.
    const char* Name;
    std::vector<std::string> Options; // "FILE": a file in a temporary folder, read in place of standard output
    std::string Header;               // the first line, as it stands
    std::string Row;                  // each reading's line
    std::string SummaryHeader;        // empty: none
    std::string SummaryRow;           // its group 1: the number of readings
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes. It has to stay in the namespace of the struct.
void PrintTo(const WatchOutputCase& row, std::ostream* os) { *os << row.Name; }

// Runs each case with TZ set to Moscow, which keeps +03:00 the whole year, so the expected offset
// does not depend on the date or on the machine's own zone.
class CliWatchOutput : public ::testing::TestWithParam<WatchOutputCase> {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // The text is copied, since the pointer getenv gave may no longer hold after setenv. No
        // value means that TZ was not set at all, which is not the same as set to an empty string.
        oldZone_ = zone == nullptr ? std::nullopt : std::optional<std::string>(zone);
        ::setenv("TZ", "Europe/Moscow", 1);
    }
    void TearDown() override
    {
        // Restores the earlier state exactly, so that tests run later in this process see the zone
        // they would have seen without this one.
        if (oldZone_)
            ::setenv("TZ", oldZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
    }

private:
    std::optional<std::string> oldZone_;
};

// Walks the output in its order: the header, the readings up to a blank row, then the summary if
// the dialect has one. The number of readings is checked against both the message on standard
// error and the summary row.
TEST_P(CliWatchOutput, CarriesTheTimesAndTheDialectAskedFor)
{
    const WatchOutputCase& row = GetParam();
    SimulatorProcess simulator({"--steady"});
    TemporaryFolder folder;
    const std::string file = (folder.Path() / "readings.csv").string();
    std::vector<std::string> arguments{"watch", PortOf(simulator.Path()), "--seconds", "2"};
    // The word FILE in a case is swapped for a path that is known only once the temporary folder
    // exists.
    for (const std::string& option : row.Options)
        arguments.push_back(option == "FILE" ? file : option);
    const CliResult run = RunCli(RussianUser, arguments);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const bool toFile = std::find(row.Options.begin(), row.Options.end(), "FILE") != row.Options.end();
    // Opened as binary, so that the carriage returns of the dialects reach the comparison.
    std::ifstream written(file, std::ios::binary);
    // With a CSV file, standard output holds the plain lines instead, so the rows are taken from
    // the file.
    const std::vector<std::string> lines
        = Lines(toFile ? std::string(std::istreambuf_iterator<char>(written), {}) : run.Out);

    ASSERT_GE(lines.size(), 3u) << run.Out;
    EXPECT_EQ(lines[0], row.Header);
    std::size_t readings = 1;
    // Stops at the blank row before the summary. In a dialect with CR LF line ends that row is a
    // lone carriage return after the split. Without a summary the loop runs to the last line.
    for (; readings < lines.size() && lines[readings] != "\r" && lines[readings] != ""; ++readings)
        EXPECT_TRUE(std::regex_match(lines[readings], std::regex(row.Row))) << lines[readings];
    const std::size_t count = readings - 1;
    EXPECT_GE(count, 2u);
    EXPECT_EQ(SummaryCount(run.Err), count) << run.Err;
    if (row.SummaryHeader.empty()) {
        EXPECT_EQ(readings, lines.size()) << "nothing after the readings";
        return;
    }
    ASSERT_EQ(lines.size(), readings + 3) << "an empty row, the summary's header and its row";
    EXPECT_EQ(lines[readings + 1], row.SummaryHeader);
    std::smatch summary;
    ASSERT_TRUE(std::regex_match(lines[readings + 2], summary, std::regex(row.SummaryRow))) << lines[readings + 2];
    EXPECT_EQ(std::stoul(summary[1]), count);
}

// The time without its zone; each case adds the ending it expects, "Z" for UTC or an escaped
// "+03:00" for local time.
const std::string Stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})";

// The rows start with empty fields because watch has no sample name and no operator to give: one
// empty field before a reading's time and two before the summary's start. The excel case expects a
// byte order mark, semicolons and decimal commas. The rfc4180 case keeps decimal points and
// expects quotes around the headings that hold a comma, such as "W, %".
INSTANTIATE_TEST_SUITE_P(
    Options, CliWatchOutput,
    ::testing::Values(
        WatchOutputCase{"utc_by_default", {"--csv=-"}, "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub",
                        Stamp + R"(Z,1\.200,20\.0,1,1\.000,0\.420,0\.500,0\.000,2\.000,6\.800)", "", ""},
        WatchOutputCase{"local_time_in_csv", {"--csv=-", "--local-time"}, "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub",
                        Stamp + R"(\+03:00,1\.200,20\.0,1,1\.000,0\.420,0\.500,0\.000,2\.000,6\.800)", "", ""},
        WatchOutputCase{"local_time_in_lines", {"--local-time", "--csv", "FILE"},
                        "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub",
                        Stamp + R"(\+03:00,1\.200,20\.0,1,1\.000,0\.420,0\.500,0\.000,2\.000,6\.800)", "", ""},
        WatchOutputCase{"excel", {"--csv=-", "--csv-dialect=excel", "--local-time"},
                        "\xEF\xBB\xBFПроба;Время;W, %;Температура, °C;Сорт;A;B;C;Примечание\r",
                        ";" + Stamp + R"(\+03:00;1,200;20,0;1;1,000;0,420;0,500;\r)",
                        "Проба;Оператор;Начало;Конец;n;Среднее W, %;СКО W, %;Мин. W, %;Макс. W, %;Средняя температура, °C\r",
                        ";;" + Stamp + R"(\+03:00;)" + Stamp + R"(\+03:00;(\d+);1,2000;0,0000;1,200;1,200;20,00\r)"},
        WatchOutputCase{"rfc4180_to_a_file", {"--csv", "FILE", "--csv-dialect", "rfc4180"},
                        "Проба,Время,\"W, %\",\"Температура, °C\",Сорт,A,B,C,Примечание\r",
                        "," + Stamp + R"(Z,1\.200,20\.0,1,1\.000,0\.420,0\.500,\r)",
                        "Проба,Оператор,Начало,Конец,n,\"Среднее W, %\",\"СКО W, %\",\"Мин. W, %\",\"Макс. W, %\","
                        "\"Средняя температура, °C\"\r",
                        ",," + Stamp + "Z," + Stamp + R"(Z,(\d+),1\.2000,0\.0000,1\.200,1\.200,20\.00\r)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The far end of a line that nobody answers; it keeps what was sent.
class SilentLine {
public:
    // Opens the controlling end of a pseudo-terminal; grantpt and unlockpt must both succeed
    // before the program under test can open the other end. O_NOCTTY keeps it from becoming the
    // test's controlling terminal, and O_NONBLOCK lets Received return when nothing has come.
    SilentLine()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        // ptsname may hand out a buffer that its next call overwrites, so the path is copied into
        // a string at once.
        path_ = ::ptsname(master_);
    }
    ~SilentLine() { ::close(master_); }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    SilentLine(const SilentLine&) = delete;
    SilentLine& operator=(const SilentLine&) = delete;

    const std::string& Path() const { return path_; }
    // Reading takes the bytes off the line, so a second call gives only what has come since the
    // first. With nothing waiting, read returns -1 and the loop ends.
    std::string Received() const
    {
        std::string bytes;
        char chunk[256];
        for (ssize_t count; (count = ::read(master_, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(count));
        return bytes;
    }

private:
    int master_ = -1;
    std::string path_;
};

// Shorter than the 3 s after which the link is taken as lost: no reply at
// all is still a failure.
TEST(CliWatch, AShortRunWithoutAnyReplyFails)
{
    // The line exists and opens well but nothing answers, so the run reaches its own limit of one
    // second with no reading counted, and the command turns that into the failure checked here.
    const SilentLine line;
    const CliResult run = RunCli(RussianUser, {"watch", PortOf(line.Path()), "--seconds", "1"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: нет ответа от влагомера\n");
    EXPECT_EQ(run.Out, "");
}

struct ShellRun {
    // Stays -1 when the shell could not be started or did not exit by itself, so neither can pass
    // for an exit code.
    int Status = -1;
    std::string Output; // standard output and error
};

// A command line of bash, with VLAGOMER_CLI standing for the program, run
// by a Russian user.
ShellRun Shell(const std::string& script)
{
    // The script is put between single quotes, so it must not contain one itself; double quotes
    // and dollar signs reach bash untouched. LC_ALL and LC_MESSAGES are removed because either
    // would override LANG and change the language of the messages.
    const std::string command = "env -u LC_ALL -u LC_MESSAGES LANG=" + RussianUser.Lang + " VLAGOMER_CLI='"
                                VLAGOMER_CLI_EXECUTABLE "' bash -c '" + script + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    ShellRun run;
    char chunk[512];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.Output.append(chunk, count);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code: an exit with 1 has to be unpacked before it
    // can be compared with 1.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The reader goes after one line: the run ends as Ctrl+C ends it, and the
// port's lock file goes with it.
TEST(CliWatch, EndsWellWhenItsReaderGoes)
{
    SimulatorProcess simulator({"--steady"});
    // The path is resolved through symbolic links first, so the lock file is looked for under the
    // name of the device itself.
    const std::string lock = "/run/lock/" + serial::LockFileName(fs::canonical(simulator.Path()).string());
    // The status of a pipeline is that of its last command, here head. PIPESTATUS[0] gives the one
    // of watch, and it has to be read by the very next command, before bash replaces it.
    const ShellRun run = Shell("\"$VLAGOMER_CLI\" watch " + simulator.Path()
                               + " | head -1; echo \"status ${PIPESTATUS[0]}\"");
    const std::vector<std::string> lines = Lines(run.Output);
    // One reading let through by head, the summary, and the echoed status.
    ASSERT_EQ(lines.size(), 3u) << run.Output;
    EXPECT_NE(lines[0].find("Ub 6.800"), std::string::npos) << lines[0];
    // Lines took the line end off and the summary's pattern asks for it, so it is put back. How
    // many readings went out before the pipe broke depends on timing, hence at least one and no
    // exact number.
    EXPECT_GE(SummaryCount(lines[1] + "\n"), 1u) << lines[1];
    EXPECT_EQ(lines[2], "status 0");
    EXPECT_FALSE(fs::exists(lock)) << lock;
}

// On Linux a write to /dev/full fails with ENOSPC. Both kinds of output are tried, since the CSV
// header is written before the first reading and the plain lines only with one.
TEST(CliWatch, AFailureToWriteStandardOutputIsOne)
{
    SimulatorProcess simulator({"--steady"});
    for (const char* csv : {"", " --csv -"}) {
        const ShellRun run = Shell("\"$VLAGOMER_CLI\" watch " + simulator.Path() + csv + " --seconds 10 >/dev/full");
        EXPECT_EQ(run.Status, 1) << csv;
        // The output must be this one line exactly, so the test also fails if the error is told a
        // second time when the program flushes standard output at its end.
        EXPECT_EQ(run.Output, "vlagomer-cli: не удаётся записать в стандартный вывод: "
                                  + SystemReason(ENOSPC, RussianUser.Lang) + "\n")
            << csv;
    }
}

TEST(CliWatch, AnAdapterUnpluggedEndsItWithOneLine)
{
    // The simulator closes its end during the run. No --seconds is given, so the command must
    // notice the loss by itself, within the 30 s allowed.
    SimulatorProcess simulator({"--steady", "--hangup-after", "1"});
    const CliResult run = RunCli(RussianUser, {"watch", PortOf(simulator.Path())}, 30s);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: запись в порт не удалась; возможно, адаптер отключён\n");
}

// Every command that talks to the instrument gives up the same way.
class SilentInstrument : public ::testing::TestWithParam<std::vector<std::string>> {};

// PORT and FILE in the parameters are placeholders, replaced here because the simulator's path and
// the temporary folder differ from run to run.
TEST_P(SilentInstrument, FailsWithinAFewSecondsNamingTheCause)
{
    SimulatorProcess simulator({"--silent"});
    TemporaryFolder folder;
    // A well-formed row with a short name and coefficients in range, so that write passes its own
    // checks and gets as far as opening the port.
    std::ofstream(folder.Path() / "oils.lbr", std::ios::binary) << "N;1.000;0.420;0.500;\r\n";
    std::vector<std::string> arguments = GetParam();
    for (std::string& argument : arguments) {
        if (argument == "PORT")
            argument = PortOf(simulator.Path());
        else if (argument == "FILE")
            argument = (folder.Path() / "oils.lbr").string();
    }
    const CliResult run = RunCli(RussianUser, arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: нет ответа от влагомера\n");
    EXPECT_EQ(run.Out, "");
    // The lower bound shows that the command waited for a reply and did not fail at once; the
    // upper one shows that it gives up.
    EXPECT_GE(run.Elapsed, 2500ms);
    EXPECT_LT(run.Elapsed, 15s);
}

INSTANTIATE_TEST_SUITE_P(Commands, SilentInstrument,
                         ::testing::Values(std::vector<std::string>{"watch", "PORT"},
                                           std::vector<std::string>{"read", "PORT"},
                                           std::vector<std::string>{"write", "PORT", "FILE", "--code", "1234"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) { return info.param[0]; });

// An instrument that answers a row request later than the read waits is not
// told as a silent one.
TEST(CliRead, AnAnswerTooLateIsToldAsLate)
{
    // This simulator does answer, 300 ms late, so the command has to tell a late answer apart from
    // the silence tested above, where the message is another one.
    SimulatorProcess simulator({"--delay", "300"});
    const CliResult run = RunCli(RussianUser, {"read", PortOf(simulator.Path())}, 30s);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: ответ влагомера пришёл слишком поздно\n");
    EXPECT_EQ(run.Out, "");
}

// The bytes as they are on disk, with no change of line ends. A file that cannot be opened gives
// an empty string and no failure of its own.
std::string FileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The span only looks into the string, so nothing is copied before the parse.
std::vector<GradeRecord> Rows(const std::string& bytes)
{
    return ParseGradeList(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// What the instrument holds, as read by the command line: names without the
// blanks that pad them to 16 characters, and the coefficients.
std::vector<std::string> Table(const std::string& port)
{
    // Runs the program once more, so the command tested before it must have ended and let go of
    // the port.
    const CliResult run = RunCli(RussianUser, {"read", port});
    // An EXPECT and not an ASSERT, since GoogleTest's ASSERT returns without a value and this
    // function has one to return.
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<std::string> rows;
    for (const GradeRecord& row : Rows(run.Out))
        rows.push_back((row.Name.trimmed() + ";" + row.A + ";" + row.B + ";" + row.C).toStdString());
    return rows;
}

// What the simulator holds before an upload. A test that finds it again after a refused write
// knows that the instrument was left alone.
const std::vector<std::string> StartingTable = {
    "Самотлор;1.000;0.420;0.500",  "Ромашкино;0.985;0.433;0.512", "Приобское;1.020;0.398;0.487",
    "Ванкор;0.970;0.451;0.530",    "Усинск;1.045;0.410;0.495",
};

// A file that cannot be made is told, with the system's reason, before the
// port is opened and the table read: the port here does not even exist.
TEST(CliRead, AFileThatCannotBeCreatedFailsBeforeTheRead)
{
    TemporaryFolder folder;
    const std::string port = (folder.Path() / "ttyUSB9").string();
    struct Target {
        std::string path;
        int error;
    };
    // A missing parent folder and a folder given as the file: two different system errors, so the
    // reason told must be the real one and not a fixed text.
    for (const Target& target : {Target{(folder.Path() / "missing" / "x.lbr").string(), ENOENT},
                                 Target{folder.Path().string(), EISDIR}}) {
        const CliResult run = RunCli(RussianUser, {"read", port, "-o", target.path});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "vlagomer-cli: не удаётся создать " + target.path + ": "
                               + SystemReason(target.error, RussianUser.Lang) + "\n");
    }
    // The folder itself was one of the targets, so a trial file left over from the check would
    // show here.
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "no file left behind";
}

TEST(CliRead, WritesTheTableAsTheWindowSavesIt)
{
    SimulatorProcess simulator({"--steady"});
    const CliResult run = RunCli(RussianUser, {"read", PortOf(simulator.Path())});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "") << "no progress bar when standard error is not a terminal";
    EXPECT_EQ(Table(simulator.Path()), StartingTable);
    // Code page 1251 and CR LF, by the window's own writer.
    EXPECT_EQ(run.Out.substr(0, 2), "\xD1\xE0") << "«Са» in code page 1251";
    EXPECT_EQ(run.Out.substr(run.Out.size() - 2), "\r\n");
    // Parsing the output and encoding it again must give the same bytes, so the program writes the
    // form that the shared grade list code writes.
    EXPECT_EQ(EncodeGradeList(Rows(run.Out)).Bytes, run.Out);

    TemporaryFolder folder;
    // A name without an extension, to show that none is added to it.
    const CliResult toFile = RunCli(RussianUser, {"read", PortOf(simulator.Path()), "-o", (folder.Path() / "oils").string()});
    EXPECT_EQ(toFile.ExitCode, 0) << toFile.Err;
    EXPECT_EQ(toFile.Out, "");
    EXPECT_EQ(FileBytes(folder.Path() / "oils"), run.Out) << "exactly the path given";
    EXPECT_FALSE(fs::exists(folder.Path() / "oils.lbr"));
}

// "-" is standard output, as for --csv; /dev/stdout is that path itself.
TEST(CliRead, StandardOutputByDashOrByItsPath)
{
    SimulatorProcess simulator({"--steady"});
    // The run without -o is the measure for both ways of naming standard output.
    const CliResult plain = RunCli(RussianUser, {"read", PortOf(simulator.Path())});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    for (const char* output : {"-", "/dev/stdout"}) {
        const CliResult run = RunCli(RussianUser, {"read", PortOf(simulator.Path()), "-o", output});
        EXPECT_EQ(run.ExitCode, 0) << output << ": " << run.Err;
        EXPECT_EQ(run.Out, plain.Out) << output;
    }
    // Names that would appear if a dash or the device path were taken for an ordinary file name or
    // given an extension. They are removed after the check, so that one failed run does not spoil
    // the next.
    for (const char* stray : {"-", "-.lbr", "/dev/stdout.lbr"}) {
        EXPECT_FALSE(fs::exists(stray)) << stray;
        fs::remove(stray);
    }
    // A save that puts a new file in place of its target would have replaced the link.
    EXPECT_TRUE(fs::is_symlink("/dev/stdout")) << "the link is left as it was";
}

// The system's null device takes the table as any file would, and no file
// of its name is made.
TEST(CliRead, TheNullDeviceTakesTheTable)
{
    SimulatorProcess simulator({"--steady"});
    TemporaryFolder folder;
    // The runner variable is set when the Windows build is tested; its null device is NUL, in
    // either case of letters, and has no path under /dev.
    const bool windows = std::getenv("VLAGOMER_CLI_RUNNER") != nullptr;
    for (const char* device : windows ? std::vector<const char*>{"NUL", "nul"} : std::vector<const char*>{"/dev/null"}) {
        const CliResult run = RunCli(RussianUser, {"read", PortOf(simulator.Path()), "-o", device});
        EXPECT_EQ(run.ExitCode, 0) << device << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << device;
    }
    // On Linux too, a file with one of these names in the working folder is a failure.
    for (const char* stray : {"NUL", "nul", "NUL.lbr", "nul.lbr"}) {
        EXPECT_FALSE(fs::exists(fs::current_path() / stray)) << stray;
        fs::remove(fs::current_path() / stray);
    }
}

// A person at a terminal reads the names; the file's bytes go to files and pipes.
TEST(CliRead, ATerminalShowsTheTableInItsOwnEncoding)
{
    SimulatorProcess simulator({"--steady"});
    // The bytes sent to a pipe are the reference; the terminal must show the same table turned
    // from code page 1251 into UTF-8.
    const CliResult piped = RunCli(RussianUser, {"read", PortOf(simulator.Path())});
    ASSERT_EQ(piped.ExitCode, 0) << piped.Err;
    for (const char* output : {"", "-"}) {
        std::vector<std::string> arguments{"read", PortOf(simulator.Path())};
        // The empty string stands for a run without -o, so both ways to standard output are tried
        // on a terminal.
        if (*output != '\0')
            arguments.insert(arguments.end(), {"-o", output});
        const CliResult shown = RunCli(RussianUser, arguments, 90s, OutputTo::Terminal);
        ASSERT_EQ(shown.ExitCode, 0) << output << ": " << shown.Err;
        // The terminal ends each line with CR LF as it shows it.
        EXPECT_EQ(shown.Out, Cp1251ToText(piped.Out).toStdString()) << output;
        // Eight Cyrillic letters at two bytes each in UTF-8 make the 16 bytes compared.
        EXPECT_EQ(shown.Out.substr(0, 16), "Самотлор") << output;
    }
}

TEST(CliRead, AnEmptyTableWritesNothing)
{
    SimulatorProcess simulator({"--steady", "--empty-table"});
    TemporaryFolder folder;
    // The target could be created, so the failure comes from the empty table, and the check below
    // shows that no empty file was made for it.
    const CliResult run = RunCli(RussianUser, {"read", PortOf(simulator.Path()), "-o", (folder.Path() / "oils.lbr").string()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: во влагомере нет сортов: ничего не записано\n");
    EXPECT_FALSE(fs::exists(folder.Path() / "oils.lbr"));
}

// GoogleTest builds this fixture anew for each test, so each has its own simulator with the
// starting table and the access code 4321, whatever an earlier test uploaded.
class CliWrite : public ::testing::Test {
protected:
    // Takes rows as UTF-8 text and writes them in the encoding of a grade list file. The name is
    // fixed, so a second call in one test overwrites the first file.
    fs::path File(const std::string& utf8Lines)
    {
        const fs::path path = folder.Path() / "upload.lbr";
        QStringList lines = QString::fromStdString(utf8Lines).split(QLatin1Char('\n'));
        std::ofstream(path, std::ios::binary) << EncodeGradeListLines(lines).Bytes;
        return path;
    }

    SimulatorProcess simulator{{"--steady", "--code", "4321"}};
    TemporaryFolder folder;
};

TEST_F(CliWrite, UploadsTheFileAndItReadsBack)
{
    const fs::path file = File("Тест-1;1.250;0.300;-0.125;\nКонденсат;0.9;0.41;0.5;");
    const CliResult run = RunCli(RussianUser, {"write", PortOf(simulator.Path()), file.string(), "--code", "4321"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "записано сортов во влагомер: 2\n");
    EXPECT_EQ(run.Err, "");
    // The two rows are the whole table now: the upload replaced the five starting rows and did not
    // add to them. Coefficients come back with three decimals, so 0.9 is read as 0.900.
    EXPECT_EQ(Table(simulator.Path()),
              (std::vector<std::string>{"Тест-1;1.250;0.300;-0.125", "Конденсат;0.900;0.410;0.500"}));
}

TEST_F(CliWrite, RefusesAWrongCodeAndSendsNothing)
{
    // The file itself is valid, so the code is the one reason left to refuse. Reading the table
    // afterwards shows the effect at the instrument and not just the message.
    const fs::path file = File("Тест-1;1.250;0.300;-0.125;");
    const CliResult run = RunCli(RussianUser, {"write", PortOf(simulator.Path()), file.string(), "--code", "1234"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "vlagomer-cli: код доступа 1234 не совпадает с кодом влагомера: ничего не передано\n");
    EXPECT_EQ(Table(simulator.Path()), StartingTable);
}

// Refused before the port is opened: the far end sees not a byte. In both
// languages, for the English texts are put together the same way.
TEST_F(CliWrite, RefusesWhatTheInstrumentCannotHoldBeforeOpeningThePort)
{
    struct Case {
        const char* lines;
        const char* russian;
        const char* english;
    };
    // The cases cover a comma in place of the point, a value just below the lower bound and one
    // just above the upper. In the third, A and B lie on the bounds -10 and 20 and pass, so C is
    // the one named. In the fourth, the names have 17, 1 and 16 characters, so rows 1 and 3 are
    // told together; the last case has one long name and gets the wording for a single row.
    const Case cases[] = {
        {"Тест-1;1.250;0.300;-0.125;\nТест-2;1,5;0.3;0.1;",
         "строка 2 (Тест-2): коэффициент A '1,5' не число: ничего не передано",
         "row 2 (Тест-2): coefficient A '1,5' is not a number: nothing sent"},
        {"Тест-1;-10.001;0.3;0.1;",
         "строка 1 (Тест-1): коэффициент A '-10.001' вне диапазона от -10.000 до 20.000: ничего не передано",
         "row 1 (Тест-1): coefficient A '-10.001' is outside -10.000 to 20.000: nothing sent"},
        {"Тест-1;-10;20;20.0001;",
         "строка 1 (Тест-1): коэффициент C '20.0001' вне диапазона от -10.000 до 20.000: ничего не передано",
         "row 1 (Тест-1): coefficient C '20.0001' is outside -10.000 to 20.000: nothing sent"},
        {"Самотлор, куст 17;1;0.42;0.5;\nN;1;0.42;0.5;\nsixteen chars...;1;0.42;0.5;",
         "имена в строках 1, 3 длиннее 15 символов (с --cut-names они передаются обрезанными): ничего не передано",
         "the names of rows 1, 3 are longer than 15 characters (--cut-names sends them cut): nothing sent"},
        {"a name that is far too long;1;0.42;0.5;",
         "имя в строке 1 длиннее 15 символов (с --cut-names оно передаётся обрезанным): ничего не передано",
         "the name of row 1 is longer than 15 characters (--cut-names sends them cut): nothing sent"},
    };
    // One line serves all the cases. Received empties it on each call, so a byte sent by one run
    // is reported with that run.
    const SilentLine line;
    for (const Case& row : cases) {
        const fs::path file = File(row.lines);
        const std::pair<const CliLocale&, std::string> runs[] = {{RussianUser, row.russian},
                                                                  {EnglishUser, row.english}};
        for (const auto& [locale, error] : runs) {
            const CliResult run = RunCli(locale, {"write", PortOf(line.Path()), file.string(), "--code", "4321"});
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Err, "vlagomer-cli: " + error + "\n");
            EXPECT_EQ(line.Received(), "") << error;
        }
    }
}

TEST_F(CliWrite, SendsTheBoundsAndCutNamesWhenAsked)
{
    // The first name has 17 characters. Cut to 15 it ends in a blank, which Table trims, so
    // "Самотлор, куст" comes back. The second name has exactly 15 and stays whole. The
    // coefficients -10 and 20 show that the bounds themselves are allowed.
    const fs::path file = File("Самотлор, куст 17;-10;20;20.000;\nfifteen chars..;1;0.42;0.5;");
    const CliResult run = RunCli(RussianUser, {"write", PortOf(simulator.Path()), file.string(), "--code", "4321", "--cut-names"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Table(simulator.Path()),
              (std::vector<std::string>{"Самотлор, куст;-10.000;20.000;20.000", "fifteen chars..;1.000;0.420;0.500"}));
}

TEST_F(CliWrite, AFileThatCannotBeReadIsNamedWithTheSystemsReason)
{
    const std::string missing = (folder.Path() / "missing.lbr").string();
    const CliResult run = RunCli(RussianUser, {"write", PortOf(simulator.Path()), missing, "--code", "4321"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    // The Windows build names the file; the system's reason is the C
    // library's, which only Linux gives in the user's language.
    if (std::getenv("VLAGOMER_CLI_RUNNER") != nullptr) {
        // A result of 0 from rfind with start position 0 means that the text begins with the given
        // string; the reason after the path is left unchecked here.
        EXPECT_EQ(run.Err.rfind("vlagomer-cli: не удаётся прочитать " + missing, 0), 0u) << run.Err;
        return;
    }
    EXPECT_EQ(run.Err, "vlagomer-cli: не удаётся прочитать " + missing + ": " + SystemReason(ENOENT, RussianUser.Lang) + "\n");
}

// Names that no single ANSI code page of Windows holds, read into and sent
// from, and named in a failure byte for byte as given, for an English and a
// Russian user alike.
struct NonAnsiPath {
    const char* Name;
    CliLocale User;
    std::string Folder;
    std::string File;
    // Differs with the user's language, which is why it is part of the case.
    std::string CannotRead; // the message's start before the path
};

class NonAnsiPaths : public ::testing::TestWithParam<NonAnsiPath> {};

// The char8_t string tells the path that the bytes are UTF-8. On Windows a plain narrow string
// would be taken in the system's code page and these names would be changed.
fs::path Utf8Path(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

TEST_P(NonAnsiPaths, AreReadWrittenAndNamedAsGiven)
{
    const NonAnsiPath& row = GetParam();
    SimulatorProcess simulator({"--steady", "--code", "4321"});
    TemporaryFolder temporary;
    const fs::path folder = temporary.Path() / Utf8Path(row.Folder);
    fs::create_directory(folder);
    const std::string file = (folder / Utf8Path(row.File)).string();

    const CliResult read = RunCli(row.User, {"read", PortOf(simulator.Path()), "-o", file});
    ASSERT_EQ(read.ExitCode, 0) << read.Err;
    std::vector<std::string> names;
    // Lists the whole folder, so the test fails both when the name was altered on its way and when
    // a temporary file was left beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{row.File});
    EXPECT_EQ(Rows(FileBytes(file)).size(), StartingTable.size());

    const CliResult write = RunCli(row.User, {"write", PortOf(simulator.Path()), file, "--code", "4321"});
    EXPECT_EQ(write.ExitCode, 0) << write.Err;
    // The table was read into the file and sent back from it, so finding the starting rows again
    // shows that nothing was lost either way.
    EXPECT_EQ(Table(PortOf(simulator.Path())), StartingTable);

    // A name in the same script that was not created, to see how the failure message spells such a
    // path.
    const std::string missing = (folder / Utf8Path("нет " + row.File)).string();
    const CliResult refused = RunCli(row.User, {"write", PortOf(simulator.Path()), missing, "--code", "4321"});
    EXPECT_EQ(refused.ExitCode, 1);
    // The system's reason follows on Linux alone.
    EXPECT_EQ(refused.Err.rfind("vlagomer-cli: " + row.CannotRead + " " + missing, 0), 0u) << refused.Err;
    EXPECT_EQ(Lines(refused.Err).size(), 1u) << refused.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NonAnsiPaths,
    ::testing::Values(
        NonAnsiPath{"CyrillicForAnEnglishUser", EnglishUser, "Протоколы", "Сорта №1.lbr", "cannot read"},
        NonAnsiPath{"LatinForARussianUser", RussianUser, "Протоколы", "Ørsted №1.lbr", "не удаётся прочитать"},
        NonAnsiPath{"GreekAndJapaneseForAnEnglishUser", EnglishUser, "Δοκιμή", "測定 1.lbr", "cannot read"}),
    [](const ::testing::TestParamInfo<NonAnsiPath>& info) { return std::string(info.param.Name); });

TEST(CliPort, ThatWillNotOpenIsNamedWithItsReason)
{
    TemporaryFolder folder;
    const std::string port = (folder.Path() / "ttyUSB0").string();
    const CliResult run = RunCli(RussianUser, {"watch", port});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    // The start is compared up to the fixed words and the end separately below, which leaves the
    // text between them free.
    EXPECT_EQ(run.Err.rfind("vlagomer-cli: не удаётся открыть " + port + ": Устройства " + port + " нет", 0), 0u)
        << run.Err;
    EXPECT_TRUE(run.Err.ends_with(" Укажите порт из тех, что выводит 'vlagomer-cli ports'\n"))
        << "what to type, not a list this program lacks: " << run.Err;
}

// On a device tree made for the test, so that what it lists is known.
TEST(CliPorts, ListsTheDevicesThePortListOffers)
{
    TemporaryFolder folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "dev/serial/by-id");
    // Plain empty files stand in for device nodes. The last two names must not appear in the list.
    for (const char* node : {"ttyUSB0", "ttyACM1", "tty0", "console"})
        std::ofstream(root / "dev" / node) << "";
    // The link is relative: from dev/serial/by-id, two steps up lead to dev, so it resolves to the
    // ttyUSB0 made above and stays inside the test's own tree.
    fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

    const CliResult run = RunCli(RussianUser, {"ports", "--root", root.string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::string expected;
    // The expected text comes from the same discovery code the program uses. It could agree with a
    // wrong list, so the fixed lines below check the content and the order by themselves.
    for (const SerialDevice& device : DiscoverSerialDevices(root))
        expected += device.Path + (device.Target.empty() ? "" : "  -> " + device.Target) + "\n";
    EXPECT_EQ(run.Out, expected);
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    EXPECT_EQ(lines[0].rfind("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0  -> ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "/dev/ttyUSB0");
    EXPECT_EQ(lines[2], "/dev/ttyACM1");
}

TEST(CliUsage, BadUsageIsOneLineAndStatusTwo)
{
    // The code is refused while the arguments are parsed, so neither the port nor the file named
    // here has to exist.
    const CliResult run = RunCli(RussianUser, {"write", "/dev/ttyUSB0", "oils.lbr", "--code", "abc"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_EQ(run.Out, "");

    const CliResult help = RunCli(RussianUser, {"watch", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Out.rfind("Использование: vlagomer-cli watch PORT", 0), 0u) << help.Out;
}

// --report FILE: what went over the line, for support.

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Upper-case pairs parted by single blanks, as the report prints bytes: 0x87 and 0x0A give "87
// 0A". The buffer holds two digits and the closing zero.
std::string HexOf(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(pair);
    }
    return text;
}

// The hex after a report line's last ": ", masked bytes as zeros.
std::vector<std::uint8_t> BytesOfLine(const std::string& line)
{
    // A line ending in ": 87 ** 0A" gives 0x87, 0, 0x0A. The zero keeps the later bytes at their
    // offsets in the frame, and stoul would throw on the stars.
    std::vector<std::uint8_t> bytes;
    std::istringstream pairs(line.substr(line.rfind(": ") + 2));
    for (std::string pair; pairs >> pair;)
        bytes.push_back(pair == "**" ? 0 : static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

// The code the simulator reports and the user types; the bytes that carry it
// on the line, as the status frame and the identification write hold it.
constexpr std::uint16_t TypedCode = 27183;

// The three forms in which the code could show up in a report: as decimal digits, as the two bytes
// a status frame carries, and as the triple sent to the instrument. The frame is otherwise zero,
// and the bytes are cut out at the offset the table of readings gives.
std::vector<std::string> TracesOfTheCode()
{
    StatusFrameBytes status{};
    PutRawReading(status, Reading::AccessCode, TypedCode);
    const Triple triple = EncodeTriple(TypedCode);
    return {std::to_string(TypedCode), HexOf(std::span(status).subspan(RowOf(Reading::AccessCode).Offset, 2)),
            HexOf(triple)};
}

struct ReportRun {
    const char* label;
    std::vector<std::string> simulator; // empty: none, the port names a device not there
    std::vector<std::string> command;   // PORT and FILE stand for the simulator's port and a grade list file
    int exitCode;
    std::vector<std::string> lines;     // each a part of one line of the report
};

class CliReport : public ::testing::TestWithParam<ReportRun> {};

// Each case is run to its end and the report is searched twice: for the lines it must contain and
// for the traces of the code it must not.
TEST_P(CliReport, IsWrittenAsTheCommandEndsWithoutTheAccessCode)
{
    const ReportRun& row = GetParam();
    // Left empty for the cases that need no instrument.
    std::optional<SimulatorProcess> simulator;
    if (!row.simulator.empty())
        simulator.emplace(row.simulator);
    TemporaryFolder folder;
    const fs::path grades = folder.Path() / "upload.lbr";
    std::ofstream(grades, std::ios::binary) << EncodeGradeListLines({QStringLiteral("Тест-1;1.250;0.300;-0.125;")}).Bytes;
    const fs::path report = folder.Path() / "отчёт.txt";
    std::vector<std::string> arguments;
    // Without a simulator, PORT becomes a path in the temporary folder where no file was made, so
    // opening it fails.
    for (const std::string& argument : row.command)
        arguments.push_back(argument == "PORT"  ? (simulator ? PortOf(simulator->Path()) : (folder.Path() / "ttyUSB7").string())
                            : argument == "FILE" ? grades.string()
                                                 : argument);
    arguments.insert(arguments.end(), {"--report", report.string()});
    const CliResult run = RunCli(RussianUser, arguments);
    EXPECT_EQ(run.ExitCode, row.exitCode) << run.Err;
    // The notice must come last, after a failure message of the command itself, because main
    // writes the report once the command has returned.
    EXPECT_TRUE(run.Err.ends_with("vlagomer-cli: сведения для поддержки записаны в " + report.string() + "\n")) << run.Err;

    const std::string text = ReadText(report);
    EXPECT_EQ(text.rfind("Сведения для поддержки: vlagomer-cli ", 0), 0u) << text;
    for (const std::string& wanted : row.lines)
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n---\n" << text;
    // Checked for each case, whether the code went over the line, was merely reported by the
    // instrument or did not occur at all.
    for (const std::string& trace : TracesOfTheCode())
        EXPECT_EQ(text.find(trace), std::string::npos) << trace << "\n---\n" << text;
}

// The first poll as the report prints it: 87 and then a zero for each further byte of the frame.
// With the 34 bytes named in the expected line that makes 33 zeros.
const std::string PollHex = "87" + [] {
    std::string zeros;
    for (int i = 1; i < PollFrameSize; ++i)
        zeros += " 00";
    return zeros;
}();

// The write case looks for the stars that stand in place of the code at the end of the reply. In
// the second case each reply has 33 bytes instead of 32, so it is rejected and logged as such;
// watch gets no reading and ends with 1. The last two show a report after a failed opening and one
// from a command that opens no port.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliReport,
    ::testing::Values(
        ReportRun{"WriteUnderTheCode",
                  {"--steady", "--code", std::to_string(TypedCode)},
                  {"write", "PORT", "FILE", "--code", std::to_string(TypedCode)},
                  0,
                  {"Результат: открыт\n", "Настройки: 9600 8N1, без управления потоком",
                   "  отправлен #1, 34 байт, ждёт ответ 32 байт: " + PollHex + "\n",
                   "  ответ на #1, 32 байт: ", " ** **\n", "  отправлен #2, 43 байт, ждёт ответ 32 байт: 80 00 ",
                   "  порт закрыт\n"}},
        ReportRun{"AReplyAByteTooLong",
                  {"--steady", "--code", std::to_string(TypedCode), "--extra", "1"},
                  {"watch", "PORT", "--seconds", "2"},
                  1,
                  {"  отвергнут после #1 (неверная длина), 33 байт: ", "  отвергнут после #3 (неверная длина), 33 байт: "}},
        ReportRun{"APortNotThere", {}, {"read", "PORT"}, 1, {"Результат: не открыт, код ошибки 2; системная ошибка ", "Причина: "}},
        ReportRun{"PortsOnly", {}, {"ports"}, 0, {"Порт не открывался.\n", "== Порты ==\n", "== Система ==\nОС: "}}),
    [](const ::testing::TestParamInfo<ReportRun>& info) { return std::string(info.param.label); });

TEST(CliReport, CarriesTheRepliesAsTheyCame)
{
    SimulatorProcess simulator({"--steady"});
    TemporaryFolder folder;
    const fs::path report = folder.Path() / "report.txt";
    // The polls leave every half second, so 1.2 s gives room for two, and the first is the one
    // looked up below.
    const CliResult run = RunCli(RussianUser, {"watch", PortOf(simulator.Path()), "--seconds", "1.2", "--report", report.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The readings the watch printed are those of the bytes in the report.
    const std::vector<std::string> lines = Lines(ReadText(report));
    const auto reply = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.find("  ответ на #1, 32 байт: ") != std::string::npos; });
    // Must hold before the iterator is dereferenced.
    ASSERT_NE(reply, lines.end());
    const std::vector<std::uint8_t> bytes = BytesOfLine(*reply);
    // The full length is needed because the frame view below is given a fixed size. The masked
    // code bytes are zeros here, which does no harm, as the printed line has no column for the
    // code.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(StatusFrameLength));
    const StatusBytes frame(bytes.data(), StatusFrameLength);
    // With an empty time the line starts at the blanks before W, so it is found behind whatever
    // time the watch printed.
    EXPECT_NE(run.Out.find(ReadingLine("", frame) + "\n"), std::string::npos) << ReadingLine("", frame) << "\n" << run.Out;
}

TEST(CliReport, IsWrittenWhenCtrlCEndsTheCommand)
{
    SimulatorProcess simulator({"--steady"});
    TemporaryFolder folder;
    const fs::path report = folder.Path() / "report.txt";
    // Started in the background, since the signal may go only after a first reply has been logged
    // and printed.
    CliProcess watch(RussianUser, {"watch", PortOf(simulator.Path()), "--report", report.string()});
    ASSERT_TRUE(watch.WaitForOutput("Ub 6.800\n", 20s));
    watch.Signal(SIGINT);
    const CliResult run = watch.Wait(20s);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string text = ReadText(report);
    EXPECT_NE(text.find("  ответ на #1, 32 байт: "), std::string::npos) << text;
    // The closing of the port is in the history too, so the report was written after the session
    // had ended and not when the signal came.
    EXPECT_NE(text.find("  порт закрыт\n"), std::string::npos) << text;
}

TEST(CliReport, ThatCannotBeWrittenIsToldBeforeThePortOpens)
{
    SimulatorProcess simulator({"--steady"});
    TemporaryFolder folder;
    // The parent folder does not exist, so the report cannot be created there.
    const std::string report = (folder.Path() / "нет" / "report.txt").string();
    for (const auto& [locale, message] :
         {std::pair{RussianUser, "vlagomer-cli: не удаётся записать сведения для поддержки в " + report + ": "},
          std::pair{EnglishUser, "vlagomer-cli: cannot write the support report to " + report + ": "}}) {
        const CliResult run = RunCli(locale, {"watch", PortOf(simulator.Path()), "--report", report});
        EXPECT_EQ(run.ExitCode, 1);
        // Only the start is compared, since the system's reason follows the colon.
        EXPECT_EQ(run.Err.rfind(message, 0), 0u) << run.Err;
        EXPECT_EQ(run.Out, "") << "no reading: the port was not opened";
    }
}

} // namespace
