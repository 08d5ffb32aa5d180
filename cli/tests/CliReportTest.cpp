// vlagomer-cli report on a record's journal as the recorder writes it, the
// protocol read back with Debian's poppler-utils.
#include "cli/tests/CliProcess.h"

#include "record/Recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <ostream>

using namespace std::chrono_literals;

namespace {

// The closing "-" makes pdftotext print to standard output, and -layout keeps columns side by side
// as on the page. A missing tool or one still busy after 30 s is not reported here: the text comes
// back empty or cut short, and the caller's searches fail.
QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// 2027-01-03 17:00:00 UTC, in Moscow's offset.
constexpr std::int64_t Start = 1'798'995'600'000;
// In seconds east of UTC, 10800: the local time at Start is 20:00.
constexpr std::int32_t Moscow = 3 * 3600;

// Only the time and W differ between readings; the grade and its coefficients stay fixed, which is
// what lets a test look for "№ 2: A = 1.000".
RecordReading At(std::int64_t ms, double w)
{
    return {.Time = {ms, Moscow}, .W = w, .Temperature = 21.5, .Grade = 2, .A = 1, .B = 0.42, .C = 0.5};
}

class CliReportTest : public ::testing::Test {
protected:
    // Each test has a new folder_, so the count of protocols begins again at 001; the test that
    // expects "-001" relies on it.
    void SetUp() override
    {
        // The protocols' count goes into this test's own data folder, and no
        // display is needed.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("data"))));
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    // Two samples of twelve readings, as the window's recorder writes them.
    std::string Journal(int readingsPerSample = 12)
    {
        // Readings are 500 ms apart: with twelve per sample the first sample has them from Start +
        // 500 to Start + 6000 ms, the second from Start + 6500 to Start + 12000. W is constant
        // within a sample, so the means to be found in the protocol are 1.250 and 0.800.
        Recorder recorder(folder_.filePath(QStringLiteral("records")));
        EXPECT_FALSE(recorder.Start({Start, Moscow}, "Сидоров", "Резервуар 5"));
        std::int64_t ms = Start;
        for (int i = 0; i < readingsPerSample; ++i)
            recorder.Add(At(ms += 500, 1.25));
        recorder.NewSample({ms, Moscow}, "Резервуар 6");
        for (int i = 0; i < readingsPerSample; ++i)
            recorder.Add(At(ms += 500, 0.80));
        // Stopping gives the journal its end line, which the test of an unfinished record cuts off
        // again.
        recorder.Stop({ms + 500, Moscow});
        return recorder.JournalPath().toStdString();
    }

    std::string Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)).toStdString(); }

    QTemporaryDir folder_;
};

TEST_F(CliReportTest, MakesTheProtocolOfARecord)
{
    const std::string journal = Journal();
    const std::string pdf = Path("protocol.pdf");
    // The --process values go to the samples in order, with a decimal point or a comma. 1.28 -
    // 1.25 = +0.030 is within the tolerance of 0.05; 0.90 - 0.80 = +0.100 is outside it.
    const CliResult result = RunCli(RussianUser, {"report", journal, "-o", pdf, "--process", "1.28", "--process",
                                                  "0,90", "--tolerance", "0,05"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::string number = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString() + "-001";
    EXPECT_EQ(result.Out, "протокол № " + number + " записан в " + pdf + "\n");
    const QString text = PdfText(QString::fromStdString(pdf));
    for (const char* expected : {"Сидоров", "Резервуар 5", "Резервуар 6", "vlagomer-cli 0.1.0", "№ 2: A = 1.000",
                                 "1.250", "1.280", "+0.030", "в допуске", "0.800", "0.900", "+0.100", "вне допуска"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " is not in:\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("№ " + number)));

    // The second run shares the first one's data folder, so the count goes on to 002 in the other
    // language too. The first nine characters of the number are the date's eight digits and the
    // hyphen. A PDF already at that path is no reason to refuse.
    const CliResult again = RunCli(EnglishUser, {"report", journal, "-o", pdf});
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(again.Out, "protocol No. " + number.substr(0, 9) + "002 written to " + pdf + "\n")
        << "each protocol has a number of its own";
}

TEST_F(CliReportTest, ProtocolsMadeAtOnceGetNumbersOfTheirOwn)
{
    const std::string journal = Journal();
    constexpr int Programs = 6;
    // All programs start before the first is waited for, so that they compete for one count.
    // CliProcess cannot be copied, hence the pointers; when an assertion ends the test early,
    // their destructors kill whatever still runs.
    std::vector<std::unique_ptr<CliProcess>> running;
    for (int i = 0; i < Programs; ++i)
        running.push_back(std::make_unique<CliProcess>(
            RussianUser, std::vector<std::string>{"report", journal, "-o", Path("p") + std::to_string(i) + ".pdf"}));
    std::set<std::string> numbers;
    for (const auto& program : running) {
        const CliResult result = program->Wait(60s);
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        // The text is cut before the PDF's path, which differs for each program and would make
        // equal numbers look distinct.
        numbers.insert(result.Out.substr(0, result.Out.find(" записан")));
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(Programs));
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    // The set is sorted, and zero-padded numbers sort as text in numeric order. Six distinct
    // numbers with 006 the greatest are 001 to 006, so none was skipped. The "-00" suits up to
    // nine programs.
    EXPECT_EQ(*numbers.rbegin(), "протокол № " + today + "-00" + std::to_string(Programs));
}

TEST_F(CliReportTest, TellsARecordCutOffAsUnfinished)
{
    // The journal of a program that ended without stopping: no end line.
    const std::string journal = Journal();
    QFile file(QString::fromStdString(journal));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(bytes.endsWith('\n'));
    // Removes the last line whole. Once the final newline is gone, the last one left ends the line
    // before, and the text is kept up to and including it: two lines "a" and "b" leave "a" with
    // its newline. The assertion above ensures that the chopped byte is a newline.
    bytes.chop(1);
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the shortened journal before the program reads it.
    file.close();

    const std::string pdf = Path("protocol.pdf");
    const CliResult result = RunCli(RussianUser, {"report", journal, "-o", pdf});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // The layout pads columns with runs of spaces; simplified() makes each run one space, so a
    // label and its value can be sought as one phrase.
    const QString text = PdfText(QString::fromStdString(pdf)).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Полнота записи не завершена"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Резервуар 6"))) << "every sample is there";
}

TEST_F(CliReportTest, WritesThePdfToStandardOutput)
{
    // The PDF takes standard output here, so the message with the protocol's number has to go to
    // standard error, or it would corrupt the document.
    const CliResult result = RunCli(RussianUser, {"report", Journal(), "-o", "-"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Searching backwards from position 0 matches at the very start only: nothing may precede the
    // header.
    EXPECT_EQ(result.Out.rfind("%PDF-", 0), 0u);
    EXPECT_NE(result.Out.find("%%EOF"), std::string::npos);
    EXPECT_NE(result.Err.find("протокол №"), std::string::npos) << result.Err;
}

// A null Record stands for the fixture's journal of two samples, and empty Options for
// protocol.pdf alone. SystemError is an errno value that shows only in messages with %3.
struct RefusedCase {
    const char* Name;
    // Makes the record in the test's folder and gives the arguments after "report RECORD".
    std::function<std::string(const QTemporaryDir&)> Record;
    std::vector<std::string> Options; // the protocol's name in the folder first, then the options
    const char* Russian; // with %1 for the record, %2 for the protocol's path, %3 for the system's reason
    const char* English;
    int SystemError = 0;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of RefusedCase;
// failures then show the row's name instead of its bytes.
void PrintTo(const RefusedCase& row, std::ostream* os) { *os << row.Name; }

// The file is closed, and so flushed, when the function returns; the caller can pass the path on
// at once.
std::string Written(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    QFile file(folder.filePath(QString::fromUtf8(name)));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName().toStdString();
}

// Replaces the first occurrence of each place and skips a place the text lacks, so one call serves
// every row.
std::string Replaced(std::string text, const std::string& record, const std::string& pdf, const std::string& reason)
{
    for (const auto& [place, value] : {std::pair{std::string("%1"), record}, std::pair{std::string("%2"), pdf},
                                       std::pair{std::string("%3"), reason}})
        if (const std::size_t at = text.find(place); at != std::string::npos)
            text.replace(at, place.size(), value);
    return text;
}

class RefusedReportTest : public CliReportTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedReportTest, NamesTheFileAndWritesNothing)
{
    const std::string record = GetParam().Record ? GetParam().Record(folder_) : Journal();
    const std::string pdf = GetParam().Options.empty() ? Path("protocol.pdf") : Path(GetParam().Options[0].c_str());
    std::vector<std::string> arguments{"report", record, "-o", pdf};
    // The first option was used up as the protocol's name. With no options begin() is already the
    // end, and stepping over one would pass it.
    arguments.insert(arguments.end(), GetParam().Options.begin() + (GetParam().Options.empty() ? 0 : 1),
                     GetParam().Options.end());
    for (const auto& [locale, expected] : {std::pair{RussianUser, GetParam().Russian},
                                           std::pair{EnglishUser, GetParam().English}}) {
        const CliResult result = RunCli(locale, arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, "vlagomer-cli: "
                                  + Replaced(expected, record, pdf, SystemReason(GetParam().SystemError, locale.Lang))
                                  + "\n");
        EXPECT_TRUE(result.Out.empty());
        // Checked after each language's run, so a file left by the first cannot hide behind the
        // second.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    }
}

// The last argument turns each Name into part of a test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, RefusedReportTest,
    ::testing::Values(
        RefusedCase{"no_such_file", [](const QTemporaryDir& f) { return f.filePath("none.journal").toStdString(); },
                    {}, "не удаётся прочитать запись %1: %3", "cannot read the record %1: %3", ENOENT},
        RefusedCase{"not_a_journal",
                    [](const QTemporaryDir& f) { return Written(f, "readings.csv", "time,W\r\n1,2\r\n"); }, {},
                    "не удаётся прочитать запись %1: это не журнал записи (файл .journal)",
                    "cannot read the record %1: it is no record's journal (a .journal file)"},
        RefusedCase{"a_folder", [](const QTemporaryDir& f) { return f.path().toStdString(); }, {},
                    "не удаётся прочитать запись %1: это не обычный файл (папка, устройство или канал)",
                    "cannot read the record %1: it is no regular file (a folder, a device or a pipe)"},
        RefusedCase{"no_reading",
                    [](const QTemporaryDir& f) {
                        // Started and stopped with no Add between: a proper journal, but one
                        // without readings.
                        Recorder recorder(f.filePath(QStringLiteral("records")));
                        recorder.Start({Start, Moscow}, "Сидоров", "1");
                        recorder.Stop({Start + 1000, Moscow});
                        return recorder.JournalPath().toStdString();
                    },
                    {}, "в записи %1 нет ни одного показания: протокол не составлен",
                    "the record %1 holds no reading: no protocol made"},
        RefusedCase{"more_readings_than_samples", nullptr,
                    {"protocol.pdf", "--process", "1", "--process", "2", "--process", "3"},
                    "в записи %1 проб: 2, а показаний --process: 3",
                    "the record %1 holds 2 samples, but 3 readings are given with --process"},
        RefusedCase{"protocol_in_a_missing_folder", nullptr, {"none/protocol.pdf"},
                    "не удаётся создать %2: %3", "cannot create %2: %3", ENOENT}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
