/*
 * Checks the journal's text format from both sides: hand-made bytes go straight to the parser, and
 * a recorder's own files are read back and compared with the record it holds. The table of byte
 * strings settles which damage is tolerated as the mark of an interrupted write and which gets the
 * whole journal refused, with the number of the offending line. The later tests work in temporary
 * folders and follow a journal's life: written, left without an end, found by the search,
 * finished, and then no longer offered. A journal whose recorder still lives must be left alone.
 */
#include "record/JournalReading.h"
#include "record/RecordJournal.h"
#include "record/Recorder.h"
#include "record/tests/JournalTesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace record_testing;

// The line of a reading with one field replaced.
std::string WithField(int field, const std::string& value)
{
    std::string line = Line;
    // Fields are counted from 0, the event's own word. For field 3 the loop passes three tabs and
    // start lands on the first byte of W. The line must have that field: past the last tab find
    // returns npos, and adding 1 wraps start back to 0.
    std::size_t start = 0;
    for (int i = 0; i < field; ++i)
        start = line.find('\t', start) + 1;
    // Stopping at a tab or the line end lets the last field be replaced too and keeps the line
    // terminated.
    const std::size_t end = line.find_first_of("\t\n", start);
    return line.replace(start, end - start, value);
}

// One journal given as bytes and what the parser must make of it. Line is 0 unless the code is
// BadLine; Readings, Finished, Torn and Lost are compared just for journals that are accepted.
struct ContentCase {
    const char* Name;
    std::string Bytes;
    JournalError Code;
    std::size_t Line; // of a BadLine
    std::size_t Readings;
    bool Finished, Torn;
    std::size_t Lost = 0; // lines a power cut lost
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
        EXPECT_EQ(content.LostLines, row.Lost);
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
        // Or leave a line of what it had not yet written amid those it had.
        ContentCase{"zeros_amid_lines_after_power_cut",
                    Head + Line + std::string(40, '\0') + Line.substr(40) + Line, JournalError::None, 0, 2, false, false,
                    1},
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

TEST(RecordJournalFile, ReadsBackWhatTheRecorderRecorded)
{
    QTemporaryDir folder;
    Recorder recorder(folder.filePath("records"));
    // Tabs, line ends and backslashes have a meaning in the journal's lines, so both names must be
    // escaped on writing and restored on reading.
    ASSERT_FALSE(recorder.Start({1800000000000, 10800}, "Иванова\tА.\\Б.", "Проба \"1\";\r\nвторая строка"));
    recorder.Add(At(1800000000500, 0.1 + 0.2, -0.0));
    recorder.Add(At(1800000001000, 12.345678901234567, -40.05));
    recorder.MarkGap({1800000001500, 10800});
    recorder.MarkGap({1800000002000, 10800});
    recorder.Add(At(1800000009000, 1e-300, 1e5));
    // The offset changes from 3 to 4 hours within the record, so each time must be stored with its
    // own.
    recorder.NewSample({1800000010000, 14400}, "a" + Repeated("ж", 300));
    recorder.Add(At(1800000010500, 0.7, 85));
    recorder.Stop({1800000011000, 14400});
    ASSERT_FALSE(recorder.Recording());

    const JournalContent content = ReadRecordJournal(recorder.JournalPath());
    ASSERT_FALSE(content.Failure) << int(content.Failure.Code);
    EXPECT_TRUE(content.Finished);
    ExpectSameRecord(content.Read, recorder.Current());
    // Each "ж" takes two bytes in UTF-8: 1 + 127 * 2 = 255 bytes are kept, and one more letter
    // would make 257. The leading "a" puts a cut at an even byte count in the middle of a letter.
    EXPECT_EQ(content.Read.Samples()[1].Name, "a" + Repeated("ж", 127)) << "cut to whole characters";
    EXPECT_TRUE(FindUnfinishedJournals(folder.filePath("records")).empty());
}

// One already gone is offered too, and a file cut off before its begin is not.
TEST(RecordJournalFile, FindsTheUnfinishedNewestFirstAndFinishesThem)
{
    QTemporaryDir folder;
    // A failed ASSERT in here leaves the lambda and not the test. The file is closed on return, so
    // its bytes are written out before the search.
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
        // Read before finishing to have something to compare with: finishing may add the end and
        // take off a torn tail but must not change what was recorded.
        const JournalContent before = ReadRecordJournal(path);
        EXPECT_FALSE(FinishJournal(path));
        const JournalContent after = ReadRecordJournal(path);
        EXPECT_TRUE(after.Finished);
        EXPECT_FALSE(after.TornTail);
        ExpectSameRecord(after.Read, before.Read);
    }
    EXPECT_TRUE(FindUnfinishedJournals(folder.path()).empty());
}

TEST(RecordJournalFile, OneBeingWrittenIsNeitherOfferedNorFinished)
{
    QTemporaryDir folder;
    QString path;
    {
        // The inner block sets the recorder's lifetime: while it exists the journal counts as in
        // use, and leaving the block destroys it without Stop.
        Recorder recorder(folder.path());
        ASSERT_FALSE(recorder.Start({1800000000000, 10800}, "Оператор", "1"));
        recorder.Add(At(1800000000500, 1, 20));
        path = recorder.JournalPath();
        EXPECT_TRUE(FindUnfinishedJournals(folder.path()).empty());
        EXPECT_EQ(FinishJournal(path).Code, JournalError::InUse);
    }
    // Its recorder went without stopping, as a crash leaves it.
    EXPECT_EQ(FindUnfinishedJournals(folder.path()), std::vector<QString>{path});
    EXPECT_FALSE(FinishJournal(path));
    EXPECT_TRUE(ReadRecordJournal(path).Finished);
}

} // namespace
