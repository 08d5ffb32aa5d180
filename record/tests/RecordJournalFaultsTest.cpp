// The journal against the system: files of every kind, a folder that cannot
// be written, a full disk, a recorder killed mid-record.
#include "record/JournalReading.h"
#include "record/RecordJournal.h"
#include "record/Recorder.h"
#include "platform/testing/FullDisk.h"
#include "record/tests/JournalTesting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace record_testing;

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
                     // Opening a pipe for reading normally blocks until some process opens it for
                     // writing. Nobody does here, so a reader that opened it that way would hang
                     // the test instead of failing it.
                     const QString path = f + "/pipe.journal";
                     ::mkfifo(QFile::encodeName(path).constData(), 0600);
                     return path;
                 },
                 JournalError::CannotOpen},
        FileCase{"larger_than_a_journal_holds",
                 [](const QString& f) {
                     // The file starts with a valid head, so its size is what gets it refused and
                     // not its first line.
                     QFile file(f + "/huge.journal");
                     file.open(QIODevice::WriteOnly);
                     file.write(Head.data(), qint64(Head.size()));
                     // Growing by resize sets the length without writing the bytes out. One byte
                     // over the limit is the smallest size that must be refused.
                     file.resize(JournalMaxBytes + 1);
                     return file.fileName();
                 },
                 JournalError::TooLarge}),
    [](const auto& info) { return std::string(info.param.Name); });

// Make returns the journal folder, or an empty string when the case cannot be set up for the user
// running the tests. SystemError is the errno value the recorder must pass on.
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
                           // A path that goes on below a plain file cannot be resolved, so the
                           // system answers ENOTDIR whoever runs the test.
                           return f + "/file/records";
                       },
                       ENOTDIR},
        UnwritableCase{"read_only",
                       [](const QString& f) {
                           ::chmod(QFile::encodeName(f).constData(), 0500);
                           // Mode 0500 lets the owner list and enter the folder but create nothing
                           // in it. Permission bits do not stop the superuser, so for that user
                           // the path is empty and the test is skipped.
                           return ::geteuid() == 0 ? QString() : f;
                       },
                       EACCES}),
    [](const auto& info) { return std::string(info.param.Name); });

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
        // The loop ends at the failure. The bound of 2000 keeps the test finite if the disk never
        // fills; the count check below then reports it.
        for (int i = 0; i < 2000 && recorder.Recording(); ++i)
            recorder.Add(At(1800000000000 + i * 500, i * 0.001, 20));
        ASSERT_EQ(failed.count(), 1);
        const JournalFailure failure = failed.at(0).at(0).value<JournalFailure>();
        EXPECT_EQ(failure.Code, JournalError::CannotWrite);
        EXPECT_EQ(failure.SystemError, disk.ExpectedError());
        EXPECT_EQ(failure.Path, recorder.JournalPath());
        EXPECT_FALSE(recorder.Recording());
        EXPECT_FALSE(recorder.Current().Running());
        // More than 100 readings show that the disk filled mid-record and not on the first write,
        // so the comparison below has something to compare.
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
        // Output comes in arbitrary chunks, so only the part up to the last line end counts. From
        // "149\n15" told becomes 149, not 15.
        const qsizetype lastEnd = out.lastIndexOf('\n');
        if (lastEnd >= 0)
            told = out.left(lastEnd).split('\n').last().toULongLong();
    }
    ASSERT_GE(told, 150u) << child.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    // Lines the child wrote between the last read and its death may still be waiting, so they are
    // collected and the count is taken anew. Otherwise told could be too low and the upper bound
    // below could fail.
    out += child.readAllStandardOutput();
    told = out.left(out.lastIndexOf('\n')).split('\n').last().toULongLong();

    const std::vector<QString> unfinished = FindUnfinishedJournals(folder.path());
    ASSERT_EQ(unfinished.size(), 1u);
    const JournalContent content = ReadRecordJournal(unfinished.front());
    ASSERT_FALSE(content.Failure) << int(content.Failure.Code) << " line " << content.Failure.Line;
    EXPECT_FALSE(content.Finished);
    const Record& record = content.Read;
    ASSERT_GE(record.Readings().size(), told);
    // The child prints a number after Add returns, so the kill can fall between the two and leave
    // one reading on file that was not told.
    EXPECT_LE(record.Readings().size(), told + 1) << "at most the one being told";
    for (std::size_t i = 0; i < record.Readings().size(); ++i)
        ASSERT_EQ(record.Readings()[i].W, i * 0.001) << "reading " << i;
    EXPECT_EQ(record.Samples().size(), (record.Readings().size() - 1) / 40 + 1);
    // The child names its samples by number: at count 79 it starts number 79 / 40 + 2 = 3, the
    // third sample. So the last name must carry the number of samples.
    EXPECT_EQ(record.Samples().back().Name, "Проба " + std::to_string(record.Samples().size()));
}

} // namespace
