// The comparison with the process meter on the page "Запись": typed into the
// samples table, each sample's difference and verdict, the permitted error
// kept for the next run, and the protocol saved and read back.
#include "app/FileChoice.h"
#include "app/RecordPage.h"
#include "app/WarningBox.h"
#include "protocol/StatusReadings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {

// Drives a RecordPage with made-up status frames instead of an instrument. The fixture records
// three samples; the tests then type process meter readings, read the difference and verdict out
// of the table, and save protocols that pdftotext turns back into text. Dialogs are replaced by
// hooks that collect warnings, answer yes to questions and return `chosen` as the file, so a test
// sets `chosen` before it clicks save. Pages made by one test share a folder and a settings file,
// which is how a next run of the program is imitated.
StatusFrameBytes Frame(double w)
{
    StatusFrameBytes frame{};
    // W is sent in thousandths: 1.25 becomes 1250. The cast truncates, so a W with more than three
    // decimals loses the rest. Readings not listed stay zero from the initialisation above.
    const std::pair<Reading, std::uint16_t> fields[] = {
        {Reading::A, 11000},  {Reading::B, 10420},        {Reading::C, 9500}, {Reading::GradeNumber, 0},
        {Reading::GradeCount, 2}, {Reading::Temperature, 46270}, {Reading::W, static_cast<std::uint16_t>(w * 1000)}};
    for (const auto& [reading, raw] : fields)
        PutRawReading(frame, reading, raw);
    return frame;
}

// The "-" makes pdftotext write to standard output, and a mode such as -layout has to come before
// the file names. If the tool cannot be started, the result is an empty string.
QString PdfText(const QString& pdf, const QString& mode = QString())
{
    QProcess text;
    QStringList arguments{pdf, QStringLiteral("-")};
    if (!mode.isEmpty())
        arguments.prepend(mode);
    text.start(QStringLiteral("pdftotext"), arguments);
    text.waitForFinished(30'000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The protocol's lines but those of its own: its number, the program that
// made it and when.
QStringList ProtocolLines(const QString& pdf)
{
    // Drops a line holding a protocol number or the program's name anywhere, but a date and time
    // only when they fill the whole line, so a time inside a longer line is still compared.
    static const QRegularExpression own(QStringLiteral("№ \\d{8}-|vlagomer|^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QStringList lines = PdfText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return own.match(line).hasMatch(); });
    return lines;
}

class RecordComparisonTest : public ::testing::Test {
protected:
    // Leaves a finished record of three samples: row 0 of twelve readings at 1.25, row 1 of twelve
    // at 0.8 and row 2 of only three at 2.0, too few for a verdict on tolerance. The expected
    // values in the tests rest on these numbers.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [](const QString&) { return true; }});
        // The hook reads `chosen` when the page asks for a file, not now, so each test can still
        // set it.
        previousChooser = SetFileChooser([this](QFileDialog&) { return std::optional<QString>(chosen); });
        page = MakePage();
        page->show();
        page->recordButton->click();
        for (int i = 0; i < 12; ++i)
            page->addStatusFrame(Frame(1.25));
        page->newSampleButton->click();
        for (int i = 0; i < 12; ++i)
            page->addStatusFrame(Frame(0.8));
        page->newSampleButton->click();
        for (int i = 0; i < 3; ++i)
            page->addStatusFrame(Frame(2.0));
        // The same button starts and stops the record; stopping also closes the third sample,
        // which no click on newSampleButton ends.
        page->recordButton->click();
    }

    // The page goes first, while the hooks it may call are still in place. The hooks capture this
    // fixture, so the previous ones have to be back before it is destroyed.
    void TearDown() override
    {
        page.reset();
        SetWarningBoxes(std::move(previousBoxes));
        SetFileChooser(std::move(previousChooser));
    }

    std::unique_ptr<RecordPage> MakePage()
    {
        return std::make_unique<RecordPage>(folder.filePath(QStringLiteral("records")),
                                            RememberedChoices(folder.filePath(QStringLiteral("vlagomer.conf"))),
                                            [] { return true; });
    }

    // The comparison's columns follow the page's own, hence the offset. A missing item reads as an
    // empty string, so the tests do not tell it from an empty cell.
    QString cell(int row, RecordComparison::Column column) const
    {
        const QTableWidgetItem* item =
            page->samplesTable->item(row, RecordPage::ColumnCount + static_cast<int>(column));
        return item != nullptr ? item->text() : QString();
    }

    bool red(QLineEdit* input) const { return input->palette().color(QPalette::Text) == QColor(Qt::red); }

    QTemporaryDir folder;
    QString chosen;
    QStringList warnings;
    WarningBoxes previousBoxes;
    FileChooser previousChooser;
    std::unique_ptr<RecordPage> page;
};

// Difference is the process reading minus the sample's mean, with its sign and three decimals;
// empty strings mean that nothing was computed.
struct TypedCase {
    const char* Name;
    const char* Process; // typed for the sample of row Row
    int Row;
    const char* Difference;
    const char* Verdict;
    bool Red;
};

void PrintTo(const TypedCase& row, std::ostream* os) { *os << row.Name; }

class TypedReadingTest : public RecordComparisonTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedReadingTest, ShowsTheDifferenceAndTheVerdict)
{
    const TypedCase& row = GetParam();
    // Typed with a comma, while some rows use a point: both decimal marks have to parse.
    page->comparison->permittedErrorInput->setText(QStringLiteral("0,05"));
    QLineEdit* input = page->comparison->processInput(row.Row);
    ASSERT_NE(input, nullptr);
    input->setText(QString::fromUtf8(row.Process));
    EXPECT_EQ(cell(row.Row, RecordComparison::DifferenceColumn), QString::fromUtf8(row.Difference));
    EXPECT_EQ(cell(row.Row, RecordComparison::VerdictColumn), QString::fromUtf8(row.Verdict));
    EXPECT_EQ(red(input), row.Red);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, TypedReadingTest,
    ::testing::Values(TypedCase{"inside", "1.28", 0, "+0.030", "в допуске", false},
                      TypedCase{"on_the_limit_below", "1,20", 0, "-0.050", "в допуске", false},
                      TypedCase{"outside", "0.9", 1, "+0.100", "вне допуска", false},
                      TypedCase{"too_few_readings", "2", 2, "0.000", "нестабильно", false},
                      TypedCase{"does_not_parse", "0.9x", 1, "", "", true},
                      TypedCase{"nothing_typed", "", 1, "", "", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RecordComparisonTest, APermittedErrorThatDoesNotParseComputesNothingAndIsKeptForTheNextRun)
{
    page->comparison->processInput(0)->setText(QStringLiteral("1.28"));
    page->comparison->permittedErrorInput->setText(QStringLiteral("0.05%"));
    EXPECT_TRUE(red(page->comparison->permittedErrorInput));
    EXPECT_EQ(cell(0, RecordComparison::VerdictColumn), QString());
    // The reading typed earlier gets its verdict without being typed again: 0.030 is within 0.04.
    page->comparison->permittedErrorInput->setText(QStringLiteral("0.04"));
    EXPECT_FALSE(red(page->comparison->permittedErrorInput));
    EXPECT_EQ(cell(0, RecordComparison::VerdictColumn), QStringLiteral("в допуске"));

    // Destroyed before the next is made; a plain assignment would build the new page while the old
    // one still lived on the same files.
    page.reset();
    page = MakePage();
    EXPECT_EQ(page->comparison->permittedErrorInput->text(), QStringLiteral("0.04"));
}

TEST_F(RecordComparisonTest, SavesTheProtocolWithTheTypedReadings)
{
    page->comparison->permittedErrorInput->setText(QStringLiteral("0.05"));
    page->comparison->processInput(0)->setText(QStringLiteral("1.28"));
    page->comparison->processInput(1)->setText(QStringLiteral("0,90"));
    page->comparison->processInput(2)->setText(QStringLiteral("2"));
    chosen = folder.filePath(QStringLiteral("protocol"));
    page->comparison->saveProtocolButton->click();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // The name was chosen without an extension, and the page is expected to add it.
    const QString pdf = chosen + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(page->comparison->protocolLine->text().startsWith(QStringLiteral("Протокол № ")));
    EXPECT_TRUE(page->comparison->protocolLine->text().endsWith(pdf)) << page->comparison->protocolLine->text().toStdString();

    // The -layout mode keeps the cells of a table row on one line, as they stand on the page.
    const QString read = PdfText(pdf, QStringLiteral("-layout"));
    for (const char* expected : {"в допуске", "вне допуска", "нестабильно", "+0.030", "+0.100", "vlagomer 0.1.0"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected << " is not in:\n" << read.toStdString();

    // vlagomer-cli makes the same protocol of the journal the page wrote,
    // but for its number, the program and when it was made.
    const QStringList journals = QDir(folder.filePath(QStringLiteral("records")))
                                     .entryList({QStringLiteral("*.journal")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps what vlagomer-cli stores under the user's data folder inside the temporary one.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    cli.setProcessEnvironment(environment);
    const QString fromCli = folder.filePath(QStringLiteral("from-cli.pdf"));
    // One --process for each sample, in row order, with the same values as typed into the page,
    // comma included.
    cli.start(QStringLiteral(VLAGOMER_CLI_EXECUTABLE),
              {QStringLiteral("report"), folder.filePath(QStringLiteral("records/")) + journals[0], QStringLiteral("-o"),
               fromCli, QStringLiteral("--process"), QStringLiteral("1.28"), QStringLiteral("--process"),
               QStringLiteral("0,90"), QStringLiteral("--process"), QStringLiteral("2"), QStringLiteral("--tolerance"),
               QStringLiteral("0.05")});
    ASSERT_TRUE(cli.waitForFinished(60'000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList lines = ProtocolLines(pdf);
    // Also proves that the list has content: two empty lists would pass the comparison below.
    EXPECT_TRUE(lines.contains(QStringLiteral("+0.100 вне допуска"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ProtocolLines(fromCli), lines);
}

TEST_F(RecordComparisonTest, TheProtocolOfARecordLeftUnfinishedSaysSo)
{
    // The journal the page wrote, as a program cut off leaves it: no end line.
    const QDir records(folder.filePath(QStringLiteral("records")));
    const QStringList journals = records.entryList({QStringLiteral("*.journal")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    QFile journal(records.filePath(journals[0]));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QByteArray bytes = journal.readAll();
    journal.close();
    // Removes the last newline so that lastIndexOf finds the one before the final line; keeping
    // everything up to and including it cuts exactly that line. "a\nend\n" becomes "a\nend" and
    // then "a\n".
    bytes.chop(1);
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(bytes);
    journal.close();

    page.reset();
    page = MakePage();
    page->offerUnfinished(); // the question is answered yes
    // All three samples come back from the journal, the short last one too.
    ASSERT_EQ(page->samplesTable->rowCount(), 3);
    chosen = folder.filePath(QStringLiteral("unfinished.pdf"));
    page->comparison->saveProtocolButton->click();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // Collapses the column spacing to single spaces, so the label and its value stand next to each
    // other for the search.
    const QString text = PdfText(chosen, QStringLiteral("-layout")).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Полнота записи не завершена"))) << text.toStdString();

    // A record made afresh is whole.
    page->recordButton->click();
    // One frame is enough: the test looks at the completeness remark, not at a verdict.
    page->addStatusFrame(Frame(1.0));
    page->recordButton->click();
    chosen = folder.filePath(QStringLiteral("whole.pdf"));
    page->comparison->saveProtocolButton->click();
    EXPECT_FALSE(PdfText(chosen).contains(QStringLiteral("Полнота записи")));
}

TEST_F(RecordComparisonTest, AProtocolThatCannotBeWrittenSaysWhy)
{
    // The folder "none" does not exist, so opening the file fails with ENOENT, whose system text
    // the warning has to carry.
    chosen = folder.filePath(QStringLiteral("none/protocol.pdf"));
    page->comparison->saveProtocolButton->click();
    // An ASSERT, because the lines below index the first warning.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Протокол не сохранён: не удаётся записать ")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << warnings[0].toStdString();
    EXPECT_FALSE(QFile::exists(chosen));
    // The line naming a saved protocol stays empty when nothing was saved.
    EXPECT_TRUE(page->comparison->protocolLine->text().isEmpty());
}

} // namespace
