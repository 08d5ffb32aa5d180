/*
 * Checks how grade lists are read, written and named, first on bytes in memory and then on real
 * files in a temporary folder. Parameterized tables pair an input with its expected rows or path,
 * while the folder fixture lets a test also see what a save leaves behind. The line reader is
 * compared with the splitter by feeding it the same bytes in pieces. Several tests lean on POSIX
 * calls for pipes, terminals and links, and one on /proc.
 */
#include "grades/GradeListFile.h"

#include "grades/GradeListLineReader.h"
#include "platform/Cp1251.h"
#include "platform/testing/FileTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <ostream>
#include <random>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The span is a view: the text has to outlive the call that uses it. The length travels with it,
// so zero bytes in the text are kept.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Literals in this source are UTF-8, while the list itself is in code page 1251. Omitted fields
// are empty strings, and Qt compares those equal to null ones, so they match fields a line did not
// have.
GradeRecord Row(const char* name, const char* a = "", const char* b = "", const char* c = "")
{
    return {QString::fromUtf8(name), QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
}

// Its lines parse to the rows that Numbered builds: FileText(1) is "N1;1.000;0.420;0.500;" with CR
// LF, and Numbered(1) is that one row. The two have to be changed together.
QString FileText(int lines)
{
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("N%1;1.000;0.420;0.500;\r\n").arg(i);
    return text;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<GradeRecord> rows;
};

// GoogleTest finds this by the argument's namespace and prints the case name in a failure instead
// of a raw dump of the struct.
void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.name; }

class GradeListReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(GradeListReading, GivesTheRowsOfTheFile)
{
    // Whole vectors are compared, so a missing, extra or misplaced row fails as well as a wrong
    // field.
    EXPECT_EQ(ParseGradeList(Bytes(GetParam().bytes)), GetParam().rows);
}

std::vector<GradeRecord> Numbered(int count)
{
    std::vector<GradeRecord> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("N%1").arg(i), QStringLiteral("1.000"), QStringLiteral("0.420"),
                        QStringLiteral("0.500")});
    return rows;
}

// A run of semicolons counts as one separator and leading ones are skipped, so "N;;0.4;0.5;" gives
// A 0.4, B 0.5 and an empty C. CR LF is one line end, but LF CR is two, which puts an empty row
// between a and b. "Oil;field;1;2;3;" shifts the numbers right and loses the 3 as a fifth field.
// Forty lines give 32 rows without an error. The last argument turns case names into test names,
// so they have to be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, GradeListReading,
    ::testing::Values(
        ReadCase{"CrLf", "a;1;2;3;\r\nb;4;5;6;\r\n", {Row("a", "1", "2", "3"), Row("b", "4", "5", "6")}},
        ReadCase{"LoneLf", "a;1;2;3;\nb;4;5;6;\n", {Row("a", "1", "2", "3"), Row("b", "4", "5", "6")}},
        ReadCase{"LoneCr", "a;1;2;3;\rb;4;5;6;\r", {Row("a", "1", "2", "3"), Row("b", "4", "5", "6")}},
        ReadCase{"LfCrIsTwoLineEnds", "a;\n\rb;", {Row("a"), Row(""), Row("b")}},
        ReadCase{"EmptyLineInside", "a;1;2;3;\r\n\r\nb;4;5;6;\r\n",
                 {Row("a", "1", "2", "3"), Row(""), Row("b", "4", "5", "6")}},
        ReadCase{"LeadingSemicolon", ";N;1;2;3;\r\n", {Row("N", "1", "2", "3")}},
        ReadCase{"DoubleSemicolonMovesFieldsLeft", "N;;0.4;0.5;\r\n", {Row("N", "0.4", "0.5", "")}},
        ReadCase{"MissingLastSemicolonAndLineEnd", "N;1;2;3", {Row("N", "1", "2", "3")}},
        ReadCase{"FifthFieldIgnored", "N;1;2;3;4;5;\r\n", {Row("N", "1", "2", "3")}},
        ReadCase{"OnlySemicolons", ";;;;\r\n", {Row("")}},
        ReadCase{"DecimalCommaKept", "N;1,5;0,42;0,5;\r\n", {Row("N", "1,5", "0,42", "0,5")}},
        ReadCase{"NameWithSemicolonSplits", "Oil;field;1;2;3;\r\n", {Row("Oil", "field", "1", "2")}},
        ReadCase{"Empty", "", {}},
        ReadCase{"FortyLinesGiveThirtyTwo", FileText(40).toStdString(), Numbered(32)},
        ReadCase{"Cp1251", "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0;1;2;3;\r\n", {Row("Самотлор", "1", "2", "3")}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(GradeListReader, CutsALongLineAndGoesOnAfterIt)
{
    // The first line is far beyond GradeListMaxLineBytes and its first semicolon lies behind the
    // cut. All that is kept therefore becomes the name, and the coefficients stay empty.
    const std::string bytes = std::string(100000, 'x') + ";1;2;3;\r\nb;4;5;6;\r\n";
    const std::vector<GradeRecord> rows = ParseGradeList(Bytes(bytes));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, QString(static_cast<qsizetype>(GradeListMaxLineBytes), QLatin1Char('x')));
    EXPECT_EQ(rows[0].A, QString()) << "the rest of the line is skipped";
    // The second line arrives whole, which shows that the reader skipped to the line end and not
    // merely a fixed number of bytes.
    EXPECT_EQ(rows[1], Row("b", "4", "5", "6"));
}

TEST(GradeListReader, TakesAnyBytes)
{
    // The seed is fixed and the standard defines the generator's output, so a failure repeats on
    // the next run.
    std::mt19937 random(7);
    std::string bytes(200000, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    const std::vector<GradeRecord> rows = ParseGradeList(Bytes(bytes));
    // Random bytes have no expected rows; only the two limits are checked. One byte decodes to one
    // character, which is why a name's length can be held against a limit in bytes.
    EXPECT_LE(rows.size(), static_cast<std::size_t>(GradeListMaxLines));
    for (const GradeRecord& row : rows)
        EXPECT_LE(static_cast<std::size_t>(row.Name.size()), GradeListMaxLineBytes);
}

TEST(GradeListWriter, EveryLineEndsInCrLfInCodePage1251)
{
    const std::vector<GradeRecord> rows{Row("Самотлор", "1.000", "0.420", "0.500"), Row("N", "", "x", ";")};
    const EncodedGradeList encoded = EncodeGradeList(rows);
    // Each of the four fields is followed by a semicolon, empty or not. The text ";" in C is
    // written as it stands, so the second line ends in three: the one after x, the text itself and
    // the one that closes C.
    EXPECT_EQ(encoded.Bytes, "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0;1.000;0.420;0.500;\r\nN;;x;;;\r\n");
    EXPECT_TRUE(encoded.LossyLines.empty());
}

TEST(GradeListWriter, UnrepresentableCharactersBecomeQuestionMarksAndTheirLinesAreNamed)
{
    // The euro sign has a place in code page 1251, byte 0x88, so in the last row only the emoji is
    // lost. It takes two UTF-16 units in a QString but becomes a single question mark.
    const std::vector<GradeRecord> rows{Row("ok"), Row("a中b"), Row("fine"), Row("x", "1€", "😀")};
    const EncodedGradeList encoded = EncodeGradeList(rows);
    EXPECT_EQ(encoded.Bytes, "ok;;;;\r\na?b;;;;\r\nfine;;;;\r\nx;1\x88;?;;\r\n");
    // Line numbers count from 0 here: the second and the fourth row lost something.
    EXPECT_EQ(encoded.LossyLines, (std::vector<std::size_t>{1, 3}));
}

// A name read from the instrument may hold any byte. Apart from the file's
// own separators, each is written as itself and reads back as itself.
TEST(GradeListWriter, EveryByteOfANameSurvivesTheRoundTrip)
{
    std::string name;
    // Leaves 253 of the 256 byte values, the zero byte among them; std::string and the comparisons
    // below carry it because they go by length. The counter is an int, since an 8-bit one could
    // never reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != ';' && byte != '\r' && byte != '\n')
            name.push_back(static_cast<char>(byte));
    }
    const GradeRecord row{Cp1251ToText(name), QStringLiteral("1.000"), QStringLiteral("0.420"), QStringLiteral("0.500")};
    const EncodedGradeList encoded = EncodeGradeList(std::vector{row});
    // Compared with the original bytes and not with a second conversion of the text, so an error
    // made alike in both directions would still show.
    EXPECT_EQ(encoded.Bytes, name + ";1.000;0.420;0.500;\r\n");
    EXPECT_TRUE(encoded.LossyLines.empty());
    EXPECT_EQ(ParseGradeList(Bytes(encoded.Bytes)), std::vector{row});
}

// A path as picked by the user and the path that is then expected to be used.
struct ExtensionCase {
    const char* name;
    const char* chosen;
    const char* used;
};

void PrintTo(const ExtensionCase& row, std::ostream* os) { *os << row.name; }

class GradeListExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(GradeListExtension, IsAddedOnlyWhenThereIsNone)
{
    EXPECT_EQ(WithGradeListExtension(QString::fromUtf8(GetParam().chosen)), QString::fromUtf8(GetParam().used));
}

// Only the last part of the path is searched for a point, and a slash, a backslash or a colon each
// begin a new part. So "oils.v2:x" is judged by "x" and gains ".lbr", while "/sorts/oils." already
// has its point and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Names, GradeListExtension,
    ::testing::Values(ExtensionCase{"None", "/sorts/oils", "/sorts/oils.lbr"},
                      ExtensionCase{"Lbr", "/sorts/oils.lbr", "/sorts/oils.lbr"},
                      ExtensionCase{"Other", "/sorts/oils.txt", "/sorts/oils.txt"},
                      ExtensionCase{"LoneTrailingPoint", "/sorts/oils.", "/sorts/oils."},
                      ExtensionCase{"PointInFolderOnly", "/sorts.v2/oils", "/sorts.v2/oils.lbr"},
                      ExtensionCase{"PointBeforeBackslash", "sorts.v2\\oils", "sorts.v2\\oils.lbr"},
                      ExtensionCase{"PointBeforeColon", "oils.v2:x", "oils.v2:x.lbr"},
                      ExtensionCase{"Cyrillic", "/сорта/нефть", "/сорта/нефть.lbr"}),
    [](const ::testing::TestParamInfo<ExtensionCase>& info) { return std::string(info.param.name); });

// Each test gets its own fixture and so its own folder, which QTemporaryDir removes with its
// contents at the end. Listing the whole folder is what reveals a temporary file left beside the
// saved one.
class GradeListFiles : public ::testing::Test {
protected:
    // Only joins the name to the folder's path; no file is created and none has to exist.
    QString Path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    QStringList Entries() const { return FolderEntries(folder.path()); }

    QTemporaryDir folder;
};

TEST_F(GradeListFiles, SaveReplacesTheFileAndLoadReadsItBack)
{
    // Cyrillic in the file name as well as in the rows: the path must survive as Unicode while the
    // contents go through the code page.
    const QString path = Path("сорта.lbr");
    WriteWholeFile(path, "old content that is longer than the new one\r\n");
    const std::vector<GradeRecord> rows{Row("Самотлор", "1.000", "0.420", "0.500"), Row("Ванкор", "0.970", "0.451", "0.530")};
    EXPECT_TRUE(SaveGradeList(path, rows).empty());
    EXPECT_EQ(LoadGradeList(path), rows);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("сорта.lbr")}) << "no temporary file is left";
}

TEST_F(GradeListFiles, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    const QString path = Path("oils.lbr");
    const QByteArray old = "N;1.000;0.420;0.500;\r\n";
    WriteWholeFile(path, old);

    // Stays empty if the save does not throw, and then the comparison with the message fails.
    std::string failure;
    try {
        // Declared inside the try block so that it is destroyed when the exception leaves it,
        // before the old file is read back and the folder listed.
        const FileSizeLimit noRoom(64);
        // 200 bytes against a limit of 64. As they fit in a buffer, the write call itself may
        // succeed and the error appear only when the data is flushed, so a save that looked at the
        // write alone would take this for success.
        SaveFileSafely(path, std::string(200, 'x')); // small enough to stay in a write buffer
    } catch (const GradeFileError& error) {
        failure = error.what();
    }

    EXPECT_EQ(failure, "Cannot create file " + QDir::toNativeSeparators(path).toStdString());
    EXPECT_EQ(WholeFile(path), old);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("oils.lbr")});
}

// Named as the system writes paths: with backslashes on Windows.
TEST_F(GradeListFiles, SavingIntoAMissingFolderNamesTheFile)
{
    const QString path = Path("missing/oils.lbr");
    try {
        SaveFileSafely(path, "N;;;;\r\n");
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test;
        // it does not throw, so the catch below cannot swallow it.
        FAIL() << "saved into a missing folder";
    } catch (const GradeFileError& error) {
        EXPECT_EQ(error.what(), "Cannot create file " + QDir::toNativeSeparators(path).toStdString());
    }
    // The missing folder was not created on the way either.
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(GradeListFiles, AFileThatCannotBeOpenedIsNamed)
{
    const QString path = Path("absent.lbr");
    try {
        LoadGradeList(path);
        FAIL() << "read a missing file";
    } catch (const GradeFileError& error) {
        EXPECT_EQ(error.what(), "Cannot open file " + QDir::toNativeSeparators(path).toStdString());
    }
}

// Each of the first 32 lines is a row however long the lines are: a line is
// cut and the rest of it skipped, not read into memory.
TEST_F(GradeListFiles, LongLinesEachBecomeARow)
{
    const QString path = Path("long lines.lbr");
    QByteArray bytes;
    // Forty lines of about 100 KB each, of which only the first 32 may become rows. The leading
    // number tells which line a row came from.
    for (int i = 1; i <= 40; ++i)
        bytes += QByteArray::number(i) + QByteArray(100000, 'x') + ";1;2;3;\r\n";
    WriteWholeFile(path, bytes);
    const std::vector<GradeRecord> rows = LoadGradeList(path);
    ASSERT_EQ(rows.size(), 32u);
    for (int i = 1; i <= 32; ++i) {
        const QString number = QString::number(i);
        EXPECT_EQ(rows[i - 1].Name, number + QString(static_cast<qsizetype>(GradeListMaxLineBytes) - number.size(), 'x'));
        EXPECT_EQ(rows[i - 1].A, QString());
    }
}

// 4 GiB with no line end, as a sparse file: one row, and the read ends long
// before the end of the file.
TEST_F(GradeListFiles, AHugeFileLoadsAtOnce)
{
    const QString path = Path("huge.lbr");
    {
        // The inner block closes the file, and so flushes it, before it is loaded.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ten bytes for the first line with its CR LF, and six for "second".
        ASSERT_TRUE(file.write("N;1;2;3;\r\nsecond") == 16);
        // The shift is done in 64 bits, as 4 << 30 does not fit in an int. Growing the file this
        // way makes the rest read as zeros, so no line end follows "second".
        ASSERT_TRUE(file.resize(qint64{4} << 30));
    }
    const std::vector<GradeRecord> rows = LoadGradeList(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row("N", "1", "2", "3"));
    // Only the start is compared, because the name goes on with the zeros that follow up to the
    // cut.
    EXPECT_EQ(rows[1].Name.left(6), QStringLiteral("second"));
}

// Feeding the bytes in any pieces gives the lines the whole bytes give.
TEST(GradeListLineReaderPieces, GiveTheLinesOfTheWholeBytes)
{
    // The samples put line ends where pieces can split them. With pieces of one byte each CR and
    // LF arrive apart, so the reader has to remember a CR to count the pair once. The runs of 5000
    // and 9000 letters are longer than the largest piece, 4096.
    const std::string samples[] = {"a;1;2;3;\r\nb;4;5;6;\r\n", "a\rb\r\n\nc", "\r\n\r\n", "a;\n\rb;", "\r",
                                   std::string(5000, 'y') + "\r\nz" + std::string(9000, 'w'),
                                   FileText(40).toStdString(), ""};
    for (const std::string& bytes : samples) {
        std::vector<std::string> whole;
        // The lines come as views and are copied into strings, so they can be compared with the
        // reader's own.
        for (const std::string_view line : SplitGradeListLines(bytes))
            whole.emplace_back(line);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
            GradeListLineReader reader;
            // substr shortens the last piece by itself. For the empty sample the loop does not
            // run, and Finish alone has to give no different result from the splitter.
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                reader.Feed(std::string_view(bytes).substr(at, piece));
            // A last line without a line end, such as the "c" of the second sample, is known to be
            // complete only once no more bytes can come.
            reader.Finish();
            EXPECT_EQ(reader.Lines(), whole) << "pieces of " << piece << " of " << bytes.substr(0, 20);
        }
    }
}

// A pipe or a terminal typed into the open dialog would block the window for
// good: only a regular file is read, and anything else is refused at once.
class NotARegularFile : public GradeListFiles {
protected:
    // Loads on another thread; a load that blocks is released by `release`
    // after the wait so that the test can end.
    std::string LoadFailure(const QString& path, const std::function<void()>& release)
    {
        // The path is copied into the thread. An exception of another type is not turned into text
        // here: the future carries it and get throws it in the test.
        std::future<std::string> failure = std::async(std::launch::async, [path] {
            try {
                LoadGradeList(path);
                return std::string("loaded");
            } catch (const GradeFileError& error) {
                return std::string(error.what());
            }
        });
        // The future of std::async waits for its thread when it is destroyed. Without release a
        // blocked load would therefore hang the whole test program instead of failing one test.
        if (failure.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            release();
            failure.wait();
            return "blocked";
        }
        return failure.get();
    }
};

TEST_F(NotARegularFile, APipeIsRefusedAtOnce)
{
    const QString path = Path("pipe.lbr");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const std::string failure = LoadFailure(path, [&] {
        // Opening the write end wakes a reader that is blocked in open, and closing it gives that
        // reader the end of the file. O_NONBLOCK makes this open fail when there is no reader, so
        // the release cannot block in turn.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    });
    EXPECT_EQ(failure, "Cannot open file " + path.toStdString());
}

TEST_F(NotARegularFile, ATerminalIsRefusedAtOnce)
{
    // The other end can be opened only after grantpt and unlockpt, hence their order. O_NOCTTY
    // keeps the terminal from becoming the controlling one of the test process.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));
    // Closing the master hangs up the terminal and so ends a blocked read. The exchange leaves -1
    // behind, so the descriptor is closed either here or after the checks, not twice.
    const std::string failure = LoadFailure(terminal, [&] { ::close(std::exchange(master, -1)); });
    EXPECT_EQ(failure, "Cannot open file " + terminal.toStdString());
    if (master >= 0)
        ::close(master);

    // A folder is refused with the same message; the release is empty because there is nothing to
    // let go.
    EXPECT_EQ(LoadFailure(folder.path(), [] {}), "Cannot open file " + folder.path().toStdString());
}

TEST(GradeListWriter, ASemicolonInANameIsWrittenAsACommaAndItsLineIsNamed)
{
    // The third name is nothing but separators: it becomes two commas, followed by the four
    // semicolons that close the name and its empty coefficients.
    const std::vector<GradeRecord> rows{Row("ok", "1", "2", "3"), Row("Oil;field", "1", "2", "3"), Row(";;")};
    const EncodedGradeList encoded = EncodeGradeList(rows);
    EXPECT_EQ(encoded.Bytes, "ok;1;2;3;\r\nOil,field;1;2;3;\r\n,,;;;;\r\n");
    EXPECT_EQ(encoded.SeparatorLines, (std::vector<std::size_t>{1, 2}));
    // Read back, the name stays one field. Left as a semicolon, it would have pushed "field" into
    // A, as the case NameWithSemicolonSplits shows.
    EXPECT_EQ(ParseGradeList(Bytes(encoded.Bytes))[1], Row("Oil,field", "1", "2", "3"));
}

// A link or a device is written in place: renaming a new file over it would
// replace the link, or the device's node.
TEST_F(GradeListFiles, APathThatIsALinkIsWrittenThroughIt)
{
    const QString target = Path("target.lbr");
    const QString link = Path("link.lbr");
    WriteWholeFile(target, "old\r\n");
    ASSERT_TRUE(QFile::link(target, link));
    SaveFileSafely(link, "N;;;;\r\n");
    // Both checks are needed: the link must still be a link, and the new text must have reached
    // the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(WholeFile(target), "N;;;;\r\n");

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // /proc/self/fd gives the pipe a path, so it can be saved to like a file. The text fits in the
    // pipe's buffer, so the write does not wait for a reader.
    SaveFileSafely(QStringLiteral("/proc/self/fd/%1").arg(ends[1]), "through a pipe");
    ::close(ends[1]);
    // Zeroed so that the 14 bytes read are followed by a terminator, which the string comparison
    // needs. The write end is already closed, so if nothing had arrived the read would return 0
    // instead of waiting.
    char read[32] = {};
    EXPECT_EQ(::read(ends[0], read, sizeof read), 14);
    EXPECT_STREQ(read, "through a pipe");
    ::close(ends[0]);
}

} // namespace
