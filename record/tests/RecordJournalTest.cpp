#include "record/JournalReading.h"
#include "record/RecordJournal.h"
#include "record/Recorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string Head = "vlagomer-record-journal 1\nbegin\t1800000000000\t10800\tОператор\tПроба 1\n";
const std::string Line = "reading\t1800000000500\t10800\t1.25\t-20.5\t1\t1\t0.42\t0.5\n";
const std::string EndLine = "end\t1800000001000\t10800\n";

std::string WithField(int field, const std::string& value)
{
    std::string line = Line;
    std::size_t start = 0;
    for (int i = 0; i < field; ++i)
        start = line.find('\t', start) + 1;
    const std::size_t end = line.find_first_of("\t\n", start);
    return line.replace(start, end - start, value);
}

struct ContentCase {
    const char* Name;
    std::string Bytes;
    JournalError Code;
    std::size_t Line; // of a BadLine
    std::size_t Readings;
    bool Finished, Torn;
};

void PrintTo(const ContentCase& row, std::ostream* os) { *os << row.Name; }

class JournalContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(JournalContentTest, ReadsWhatIsWholeAndRefusesTheAbsurd)
{
    const ContentCase& row = GetParam();
    const JournalContent content = ParseRecordJournal(row.Bytes);
    EXPECT_EQ(content.Failure.Code, row.Code);
    EXPECT_EQ(content.Failure.Line, row.Line);
    if (row.Code == JournalError::None) {
        EXPECT_EQ(content.Read.Readings().size(), row.Readings);
        EXPECT_EQ(content.Finished, row.Finished);
        EXPECT_EQ(content.TornTail, row.Torn);
        EXPECT_FALSE(content.Read.Running());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, JournalContentTest,
    ::testing::Values(
        ContentCase{"unfinished", Head + Line + Line, JournalError::None, 0, 2, false, false},
        ContentCase{"finished", Head + Line + EndLine, JournalError::None, 0, 1, true, false},
        ContentCase{"torn_last_line", Head + Line + Line.substr(0, 20), JournalError::None, 0, 1, false, true},
        ContentCase{"torn_end_line", Head + Line + EndLine.substr(0, 10), JournalError::None, 0, 1, false, true},
        // A power cut can leave the file longer than what reached the disk.
        ContentCase{"zeros_after_power_cut", Head + Line + std::string(300, '\0'), JournalError::None, 0, 1, false, true},
        ContentCase{"gap_and_samples",
                    Head + Line + "gap\t1800000000600\t10800\n" + "sample\t1800000000700\t10800\tПроба\\x092 \\\\\n" + Line,
                    JournalError::None, 0, 2, false, false},
        ContentCase{"empty", "", JournalError::NotAJournal, 0, 0, false, false},
        ContentCase{"torn_first_line", "vlagomer-rec", JournalError::NotAJournal, 0, 0, false, false},
        ContentCase{"first_line_only", "vlagomer-record-journal 1\n", JournalError::NotAJournal, 0, 0, false, false},
        ContentCase{"another_format", "vlagomer-record-journal 2\n" + Head.substr(26) + Line, JournalError::NotAJournal, 0, 0,
                    false, false},
        ContentCase{"csv_file", "time,W,temperature\n2026-01-01T00:00:00Z,1.0,20\n", JournalError::NotAJournal, 0, 0,
                    false, false},
        ContentCase{"binary", std::string("\x7F" "ELF\x02\x01\n\x00\xFF\n", 10), JournalError::NotAJournal, 0, 0, false,
                    false},
        ContentCase{"reading_before_begin", "vlagomer-record-journal 1\n" + Line, JournalError::BadLine, 2, 0, false, false},
        ContentCase{"second_begin", Head + Head.substr(26), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"event_after_end", Head + EndLine + Line, JournalError::BadLine, 4, 0, false, false},
        ContentCase{"unknown_event", Head + "note\t1800000000500\t10800\n", JournalError::BadLine, 3, 0, false, false},
        ContentCase{"bad_line_before_good_ones", Head + "reading\t1\n" + Line, JournalError::BadLine, 3, 0, false, false},
        ContentCase{"field_missing", Head + "gap\t1800000000500\n", JournalError::BadLine, 3, 0, false, false},
        ContentCase{"field_extra", Head + "end\t1800000000500\t10800\t\n", JournalError::BadLine, 3, 0, false, false},
        ContentCase{"w_not_a_number", Head + WithField(3, "1,25"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"w_nan", Head + WithField(3, "nan"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"w_infinite", Head + WithField(3, "inf"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"temperature_absurd", Head + WithField(4, "1e300"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"grade_beyond_a_byte", Head + WithField(5, "256"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"time_before_1970", Head + WithField(1, "-1"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"time_past_year_9999", Head + WithField(1, "253402300800000"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"time_beyond_64_bits", Head + WithField(1, "99999999999999999999"), JournalError::BadLine, 3, 0, false,
                    false},
        ContentCase{"offset_beyond_any_zone", Head + WithField(2, "50401"), JournalError::BadLine, 3, 0, false, false},
        ContentCase{"name_badly_escaped", Head + "sample\t1800000000700\t10800\t\\q\n", JournalError::BadLine, 3, 0, false,
                    false},
        ContentCase{"name_too_long", Head + "sample\t1800000000700\t10800\t" + std::string(300, 'x') + "\n",
                    JournalError::BadLine, 3, 0, false, false},
        ContentCase{"line_too_long", Head + "sample\t1800000000700\t10800\t" + std::string(5000, 'x') + "\n",
                    JournalError::BadLine, 3, 0, false, false},
        ContentCase{"line_end_of_another_system", Head + "end\t1800000001000\t10800\r\n", JournalError::BadLine, 3, 0, false,
                    false}),
    [](const auto& info) { return std::string(info.param.Name); });

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

RecordReading At(std::int64_t ms, double w, double temperature)
{
    return {.Time = {ms, 10800}, .W = w, .Temperature = temperature, .Grade = 7, .A = 1.125, .B = -0.42, .C = 0.5};
}

// What a record holds, each reading exactly.
void ExpectSameRecord(const Record& read, const Record& written)
{
    EXPECT_EQ(read.Operator(), written.Operator());
    EXPECT_EQ(read.Started(), written.Started());
    EXPECT_EQ(read.Readings(), written.Readings());
    ASSERT_EQ(read.Samples().size(), written.Samples().size());
    for (std::size_t i = 0; i < read.Samples().size(); ++i) {
        const Record::Sample& r = read.Samples()[i];
        const Record::Sample& w = written.Samples()[i];
        EXPECT_EQ(r.Name, w.Name);
        EXPECT_EQ(r.Start, w.Start);
        EXPECT_EQ(r.End, w.End);
        EXPECT_EQ(r.FirstReading, w.FirstReading);
        EXPECT_EQ(r.EndReading, w.EndReading);
        EXPECT_EQ(r.Statistics.Count, w.Statistics.Count);
    }
    ASSERT_EQ(read.Gaps().size(), written.Gaps().size());
    for (std::size_t i = 0; i < read.Gaps().size(); ++i) {
        EXPECT_EQ(read.Gaps()[i].Time, written.Gaps()[i].Time);
        EXPECT_EQ(read.Gaps()[i].BeforeReading, written.Gaps()[i].BeforeReading);
        EXPECT_EQ(read.Gaps()[i].Sample, written.Gaps()[i].Sample);
    }
}

TEST(RecordJournalFile, ReadsBackWhatTheRecorderRecorded)
{
    QTemporaryDir folder;
    Recorder recorder(folder.filePath("records"));
    ASSERT_FALSE(recorder.Start({1800000000000, 10800}, "Иванова\tА.\\Б.", "Проба \"1\";\r\nвторая строка"));
    recorder.Add(At(1800000000500, 0.1 + 0.2, -0.0));
    recorder.Add(At(1800000001000, 12.345678901234567, -40.05));
    recorder.MarkGap({1800000001500, 10800});
    recorder.MarkGap({1800000002000, 10800});
    recorder.Add(At(1800000009000, 1e-300, 1e5));
    recorder.NewSample({1800000010000, 14400}, "a" + Repeated("ж", 300));
    recorder.Add(At(1800000010500, 0.7, 85));
    recorder.Stop({1800000011000, 14400});
    ASSERT_FALSE(recorder.Recording());

    const JournalContent content = ReadRecordJournal(recorder.JournalPath());
    ASSERT_FALSE(content.Failure) << int(content.Failure.Code);
    EXPECT_TRUE(content.Finished);
    ExpectSameRecord(content.Read, recorder.Current());
    EXPECT_EQ(content.Read.Samples()[1].Name, "a" + Repeated("ж", 127)) << "cut to whole characters";
    EXPECT_TRUE(FindUnfinishedJournals(folder.filePath("records")).empty());
}

// One already gone is offered too, and a file cut off before its begin is not.
TEST(RecordJournalFile, FindsTheUnfinishedNewestFirstAndFinishesThem)
{
    QTemporaryDir folder;
    const auto write = [&](const char* name, const std::string& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    };
    std::string longOne = Head;
    while (longOne.size() < 100000)
        longOne += Line;
    write("record-2027-01-01_10-00-00.journal", Head + Line + EndLine);
    write("record-2027-01-02_10-00-00.journal", Head + Line + Line.substr(0, 30));
    write("record-2027-01-03_10-00-00.journal", "vlagomer-rec");
    write("record-2027-01-04_10-00-00.journal", longOne);
    write("record-2027-01-05_10-00-00.journal", longOne + EndLine);
    write("notes.txt", Head);

    const std::vector<QString> unfinished = FindUnfinishedJournals(folder.path());
    EXPECT_EQ(unfinished, (std::vector<QString>{folder.filePath("record-2027-01-04_10-00-00.journal"),
                                                folder.filePath("record-2027-01-02_10-00-00.journal")}));
    for (const QString& path : unfinished) {
        const JournalContent before = ReadRecordJournal(path);
        EXPECT_FALSE(FinishJournal(path));
        const JournalContent after = ReadRecordJournal(path);
        EXPECT_TRUE(after.Finished);
        EXPECT_FALSE(after.TornTail);
        ExpectSameRecord(after.Read, before.Read);
    }
    EXPECT_TRUE(FindUnfinishedJournals(folder.path()).empty());
}

struct FileCase {
    const char* Name;
    std::function<QString(const QString& folder)> Make;
    JournalError Code;
};

void PrintTo(const FileCase& row, std::ostream* os) { *os << row.Name; }

class JournalFileKindTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(JournalFileKindTest, IsRefusedWithAReason)
{
    QTemporaryDir folder;
    const QString path = GetParam().Make(folder.path());
    const JournalContent content = ReadRecordJournal(path);
    EXPECT_EQ(content.Failure.Code, GetParam().Code);
    EXPECT_EQ(content.Failure.Path, path);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JournalFileKindTest,
    ::testing::Values(
        FileCase{"missing", [](const QString& f) { return f + "/none.journal"; }, JournalError::CannotOpen},
        FileCase{"folder", [](const QString& f) { return f; }, JournalError::CannotOpen},
        FileCase{"pipe_without_writer",
                 [](const QString& f) {
                     const QString path = f + "/pipe.journal";
                     ::mkfifo(QFile::encodeName(path).constData(), 0600);
                     return path;
                 },
                 JournalError::CannotOpen},
        FileCase{"larger_than_a_journal_holds",
                 [](const QString& f) {
                     QFile file(f + "/huge.journal");
                     file.open(QIODevice::WriteOnly);
                     file.write(Head.data(), qint64(Head.size()));
                     file.resize(JournalMaxBytes + 1);
                     return file.fileName();
                 },
                 JournalError::TooLarge}),
    [](const auto& info) { return std::string(info.param.Name); });

struct UnwritableCase {
    const char* Name;
    std::function<QString(const QString& folder)> Make; // the journal folder
    int SystemError;
};

void PrintTo(const UnwritableCase& row, std::ostream* os) { *os << row.Name; }

class UnwritableFolderTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableFolderTest, RefusesToStartNamingTheFile)
{
    QTemporaryDir folder;
    const QString records = GetParam().Make(folder.path());
    if (records.isEmpty())
        GTEST_SKIP() << "the superuser writes into any folder";
    Recorder recorder(records);
    const JournalFailure failure = recorder.Start(RecordTime::Now(), "", "1");
    EXPECT_EQ(failure.Code, JournalError::CannotCreate);
    EXPECT_EQ(failure.SystemError, GetParam().SystemError);
    EXPECT_TRUE(failure.Path.startsWith(records + "/record-")) << failure.Path.toStdString();
    EXPECT_FALSE(recorder.Recording());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableFolderTest,
    ::testing::Values(
        UnwritableCase{"below_a_file",
                       [](const QString& f) {
                           QFile(f + "/file").open(QIODevice::WriteOnly);
                           return f + "/file/records";
                       },
                       ENOTDIR},
        UnwritableCase{"read_only",
                       [](const QString& f) {
                           ::chmod(QFile::encodeName(f).constData(), 0500);
                           return ::geteuid() == 0 ? QString() : f;
                       },
                       EACCES}),
    [](const auto& info) { return std::string(info.param.Name); });

// A full disk: a small tmpfs where the test may mount one, else a limit on
// the size of files this process writes.
class FullDisk {
public:
    explicit FullDisk(const QString& folder) : folder_(folder)
    {
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") == 0;
        if (!mounted_) {
            ::getrlimit(RLIMIT_FSIZE, &old_);
            const rlimit small{16 * 1024, old_.rlim_max};
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
    }
    ~FullDisk()
    {
        if (mounted_)
            ::umount(QFile::encodeName(folder_).constData());
        else
            ::setrlimit(RLIMIT_FSIZE, &old_);
    }
    int ExpectedError() const { return mounted_ ? ENOSPC : EFBIG; }
    const char* What() const { return mounted_ ? "a 16 KiB tmpfs" : "RLIMIT_FSIZE of 16 KiB"; }

private:
    QString folder_;
    bool mounted_ = false;
    rlimit old_{};
};

TEST(RecordJournalFile, FullDiskStopsRecordingKeepingWhatWasWritten)
{
    QTemporaryDir folder;
    Recorder recorder(folder.path());
    QSignalSpy failed(&recorder, &Recorder::Failed);
    std::vector<RecordReading> kept;
    {
        const FullDisk disk(folder.path());
        std::cout << "full disk: " << disk.What() << "\n";
        ASSERT_FALSE(recorder.Start({1800000000000, 10800}, "Оператор", "1"));
        for (int i = 0; i < 2000 && recorder.Recording(); ++i)
            recorder.Add(At(1800000000000 + i * 500, i * 0.001, 20));
        ASSERT_EQ(failed.count(), 1);
        const JournalFailure failure = failed.at(0).at(0).value<JournalFailure>();
        EXPECT_EQ(failure.Code, JournalError::CannotWrite);
        EXPECT_EQ(failure.SystemError, disk.ExpectedError());
        EXPECT_EQ(failure.Path, recorder.JournalPath());
        EXPECT_FALSE(recorder.Recording());
        EXPECT_FALSE(recorder.Current().Running());
        EXPECT_GT(recorder.Current().Readings().size(), 100u);

        const JournalContent content = ReadRecordJournal(recorder.JournalPath());
        ASSERT_FALSE(content.Failure);
        EXPECT_FALSE(content.TornTail) << "a write cut short is taken back";
        EXPECT_EQ(content.Read.Readings(), recorder.Current().Readings());
        recorder.Add(At(1800000000000, 1, 20));
        EXPECT_EQ(failed.count(), 1) << "stopped, not failing again";
    }
}

TEST(RecordJournalFile, KilledMidRecordLosesNothingItWrote)
{
    QTemporaryDir folder;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--record-as-child", folder.path()});
    ASSERT_TRUE(child.waitForStarted());
    // Each line of the child: one more reading the recorder took.
    std::size_t told = 0;
    QByteArray out;
    while (told < 150 && child.waitForReadyRead(5000)) {
        out += child.readAllStandardOutput();
        const qsizetype lastEnd = out.lastIndexOf('\n');
        if (lastEnd >= 0)
            told = out.left(lastEnd).split('\n').last().toULongLong();
    }
    ASSERT_GE(told, 150u) << child.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    out += child.readAllStandardOutput();
    told = out.left(out.lastIndexOf('\n')).split('\n').last().toULongLong();

    const std::vector<QString> unfinished = FindUnfinishedJournals(folder.path());
    ASSERT_EQ(unfinished.size(), 1u);
    const JournalContent content = ReadRecordJournal(unfinished.front());
    ASSERT_FALSE(content.Failure) << int(content.Failure.Code) << " line " << content.Failure.Line;
    EXPECT_FALSE(content.Finished);
    const Record& record = content.Read;
    ASSERT_GE(record.Readings().size(), told);
    EXPECT_LE(record.Readings().size(), told + 1) << "at most the one being told";
    for (std::size_t i = 0; i < record.Readings().size(); ++i)
        ASSERT_EQ(record.Readings()[i].W, i * 0.001) << "reading " << i;
    EXPECT_EQ(record.Samples().size(), (record.Readings().size() - 1) / 40 + 1);
    EXPECT_EQ(record.Samples().back().Name, "Проба " + std::to_string(record.Samples().size()));
}

} // namespace
