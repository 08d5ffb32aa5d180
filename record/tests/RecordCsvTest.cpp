/*
 * Checks the CSV by having other programs read it, not by comparing bytes. One record, built by
 * Recorded(), is written by RecordCsv in a dialect, saved to a temporary folder and opened by
 * Python's csv module for both dialects, and by LibreOffice Calc for the Excel one. Python shows
 * that fields, quoting and line ends survive; Calc shows that numbers arrive as numbers and names
 * as text. The tests need /usr/bin/python3 and soffice on the machine. The expected rows are
 * worked out from Recorded(), so a change there must be carried into them.
 */
#include "record/RecordCsv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using CsvRows = std::vector<std::vector<std::string>>;

// Two samples, a gap, names a spreadsheet could misread.
Record Recorded()
{
    // 1800000000000 ms is 2027-01-15 08:00:00 UTC, so with the offset of 10800 s at(500) appears
    // as 11:00:00.500+03:00.
    const auto at = [](std::int64_t ms) { return RecordTime{1800000000000 + ms, 10800}; };
    Record record;
    // The name holds both delimiters, quotes and a bare line feed, so it comes back whole only if
    // the field is quoted and its inner quotes are doubled.
    record.Begin(at(0), "Петрова", "Проба; \"1\",\nвторая строка");
    record.Add({.Time = at(500), .W = 1.25, .Temperature = -20.5, .Grade = 3, .A = 1, .B = 0.42, .C = 0.5});
    record.Add({.Time = at(1000), .W = 0.005, .Temperature = 0, .Grade = 3, .A = 1, .B = 0.42, .C = 0.5});
    // Falls between the second and third readings, so its row must stand between theirs.
    record.MarkGap(at(1500));
    record.Add({.Time = at(9000), .W = 12.345, .Temperature = 85.2, .Grade = 3, .A = 1, .B = 0.42, .C = -0.125});
    // Begins with '=', which a spreadsheet would take as a formula. It also ends the first sample
    // at 10000 ms.
    record.NewSample(at(10000), "=2+3");
    // The second sample's only reading, which makes its standard deviation undefined.
    record.Add({.Time = at(10500), .W = 2.5, .Temperature = -0.4, .Grade = 12, .A = 1.5, .B = 0, .C = 0});
    record.End(at(11000));
    return record;
}

std::string Save(const QTemporaryDir& folder, const char* name, const std::string& bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    // Leaving the function closes and flushes the file, so another process opening the path finds
    // all the bytes.
    return file.fileName().toStdString();
}

// The file as Python's csv module reads it, with what its bytes begin and end lines with.
struct PythonRead {
    bool ByteOrderMark = false, CrLfOnly = false;
    CsvRows Rows;
};

PythonRead ReadWithPython(const std::string& path, char delimiter)
{
    // The byte-order mark is looked for in the raw bytes because utf-8-sig drops it while
    // decoding. With newline='' the csv module sees line ends untouched, and strict=True turns bad
    // quoting into an error and a non-zero exit code. The CR LF count must equal the number of
    // rows: a row ended by LF alone makes it too small, a CR LF inside a quoted name too large.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
        "    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))\n"
        "json.dump({'bom': raw.startswith(b'\\xef\\xbb\\xbf'),\n"
        "           'crlf': raw.endswith(b'\\r\\n') and raw.count(b'\\r\\n') == len(rows),\n"
        "           'rows': rows}, sys.stdout)\n");
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, QString::fromStdString(path), QString(QChar(delimiter))});
    // False also when Python could not be started, not only after 30 seconds.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // If the script failed, its output does not parse and the result has no rows, which the
    // caller's row count check then catches.
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    PythonRead read{result["bom"].toBool(), result["crlf"].toBool(), {}};
    for (const QJsonValue& row : result["rows"].toArray()) {
        read.Rows.emplace_back();
        for (const QJsonValue& field : row.toArray())
            read.Rows.back().push_back(field.toString().toStdString());
    }
    return read;
}

// One dialect with the delimiter Python must be given and the rows it must find.
struct DialectCase {
    const char* Name;
    CsvDialect Dialect;
    char Delimiter;
    bool ByteOrderMark;
    CsvRows Expected;
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's bytes.
void PrintTo(const DialectCase& row, std::ostream* os) { *os << row.Name; }

class RecordCsvDialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(RecordCsvDialectTest, ReadsBackWithPython)
{
    QTemporaryDir folder;
    const std::string path = Save(folder, "record.csv", RecordCsv(GetParam().Dialect).Document(Recorded()));
    const PythonRead read = ReadWithPython(path, GetParam().Delimiter);
    EXPECT_EQ(read.ByteOrderMark, GetParam().ByteOrderMark);
    EXPECT_TRUE(read.CrLfOnly) << "CR LF after every row, and only there";
    const CsvRows& expected = GetParam().Expected;
    // Stops the test on a differing count, as the loop below indexes both lists.
    ASSERT_EQ(read.Rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(read.Rows[i], expected[i]) << "row " << i;
}

// Must equal the first sample's name in Recorded(): quoting has to vanish on reading, leaving the
// text unchanged.
const char* const Sample1 = "Проба; \"1\",\nвторая строка";

// The first sample's mean W is (1.25 + 0.005 + 12.345) / 3 = 4.5333; the squared deviations sum to
// 92.308, and sqrt(92.308 / 2) = 6.7937. Its mean temperature is (-20.5 + 0 + 85.2) / 3 = 21.57.
// The gap adds nothing to n, and its row keeps all nine fields, six of them empty. The dialects
// differ in the decimal sign and in the apostrophe that only Excel's puts before "=2+3". The empty
// row reads back as a row without fields.
INSTANTIATE_TEST_SUITE_P(
    Dialects, RecordCsvDialectTest,
    ::testing::Values(
        DialectCase{"excel", CsvDialect::Excel, ';', true,
                    {{"Проба", "Время", "W, %", "Температура, °C", "Сорт", "A", "B", "C", "Примечание"},
                     {Sample1, "2027-01-15T11:00:00.500+03:00", "1,250", "-20,5", "3", "1,000", "0,420", "0,500", ""},
                     {Sample1, "2027-01-15T11:00:01.000+03:00", "0,005", "0,0", "3", "1,000", "0,420", "0,500", ""},
                     {Sample1, "2027-01-15T11:00:01.500+03:00", "", "", "", "", "", "", "нет связи"},
                     {Sample1, "2027-01-15T11:00:09.000+03:00", "12,345", "85,2", "3", "1,000", "0,420", "-0,125", ""},
                     {"'=2+3", "2027-01-15T11:00:10.500+03:00", "2,500", "-0,4", "12", "1,500", "0,000", "0,000", ""},
                     {},
                     {"Проба", "Оператор", "Начало", "Конец", "n", "Среднее W, %", "СКО W, %", "Мин. W, %", "Макс. W, %",
                      "Средняя температура, °C"},
                     {Sample1, "Петрова", "2027-01-15T11:00:00.000+03:00", "2027-01-15T11:00:10.000+03:00", "3",
                      "4,5333", "6,7937", "0,005", "12,345", "21,57"},
                     {"'=2+3", "Петрова", "2027-01-15T11:00:10.000+03:00", "2027-01-15T11:00:11.000+03:00", "1",
                      "2,5000", "—", "2,500", "2,500", "-0,40"}}},
        DialectCase{"rfc4180", CsvDialect::Rfc4180, ',', false,
                    {{"Проба", "Время", "W, %", "Температура, °C", "Сорт", "A", "B", "C", "Примечание"},
                     {Sample1, "2027-01-15T11:00:00.500+03:00", "1.250", "-20.5", "3", "1.000", "0.420", "0.500", ""},
                     {Sample1, "2027-01-15T11:00:01.000+03:00", "0.005", "0.0", "3", "1.000", "0.420", "0.500", ""},
                     {Sample1, "2027-01-15T11:00:01.500+03:00", "", "", "", "", "", "", "нет связи"},
                     {Sample1, "2027-01-15T11:00:09.000+03:00", "12.345", "85.2", "3", "1.000", "0.420", "-0.125", ""},
                     {"=2+3", "2027-01-15T11:00:10.500+03:00", "2.500", "-0.4", "12", "1.500", "0.000", "0.000", ""},
                     {},
                     {"Проба", "Оператор", "Начало", "Конец", "n", "Среднее W, %", "СКО W, %", "Мин. W, %", "Макс. W, %",
                      "Средняя температура, °C"},
                     {Sample1, "Петрова", "2027-01-15T11:00:00.000+03:00", "2027-01-15T11:00:10.000+03:00", "3",
                      "4.5333", "6.7937", "0.005", "12.345", "21.57"},
                     {"=2+3", "Петрова", "2027-01-15T11:00:10.000+03:00", "2027-01-15T11:00:11.000+03:00", "1",
                      "2.5000", "—", "2.500", "2.500", "-0.40"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A cell of a flat OpenDocument sheet: its type and value as the sheet holds them.
struct Cell {
    // Value is the stored number, written with '.' in any locale, while Text is what the cell
    // displays: 1.25 against a Russian 1,25. Value is empty for a text cell.
    QString Type, Value, Text;
};

// Walks the XML and collects cells under the latest row element. A row element marked as repeated
// is still added once, so row numbers hold only up to the first such row.
std::vector<std::vector<Cell>> SheetCells(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<std::vector<Cell>> rows;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("table-row")) {
            rows.emplace_back();
        } else if (xml.name() == QLatin1String("table-cell") && !rows.empty()) {
            // Taken before readElementText() below, which moves the reader to the cell's end tag,
            // where there are no attributes.
            const QXmlStreamAttributes a = xml.attributes();
            // Equal neighbouring cells may be stored as one element with a count. Expanding it
            // keeps the column numbers right: if the gap row's six blanks are one element, it
            // fills columns 2 to 7 and the note stays in column 8. A missing attribute converts to
            // 0 and is raised to 1.
            const int repeated = std::max(1, a.value("table:number-columns-repeated").toInt());
            const Cell cell{a.value("office:value-type").toString(), a.value("office:value").toString(),
                            xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed()};
            // The cap keeps blank filler, which can run to the sheet's last column, from adding
            // thousands of cells.
            for (int i = 0; i < repeated && i < 64; ++i)
                rows.back().push_back(cell);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

// As a Russian LibreOffice Calc opens it: ';', UTF-8, Russian numbers.
TEST(RecordCsvInSpreadsheet, ExcelDialectGivesNumbersInARussianCalc)
{
    QTemporaryDir folder;
    Save(folder, "record.csv", RecordCsv(CsvDialect::Excel).Document(Recorded()));
    QProcess calc;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Overrides the machine's own locale for the child process only.
    environment.insert("LC_ALL", "ru_RU.UTF-8");
    environment.insert("HOME", folder.path());
    calc.setProcessEnvironment(environment);
    calc.setWorkingDirectory(folder.path());
    // A profile of its own: another Calc running on the machine is left alone.
    calc.start("soffice", {"-env:UserInstallation=" + QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                           "--headless", "--infilter=CSV:59,34,76,1,,1049", "--convert-to", "fods", "--outdir",
                           folder.path(), folder.filePath("record.csv")});
    // Leaves the test if Calc is absent or hangs, since there would be no sheet to read.
    ASSERT_TRUE(calc.waitForFinished(120000));
    ASSERT_EQ(calc.exitCode(), 0) << calc.readAllStandardError().toStdString();

    const std::vector<std::vector<Cell>> rows = SheetCells(folder.filePath("record.fods"));
    // Row 5 is the highest index used below.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0][2].Text, "W, %");
    // Readings in rows 1, 2, 4 and 5; the gap in row 3.
    const std::vector<std::pair<std::size_t, std::pair<double, double>>> readings{
        {1, {1.25, -20.5}}, {2, {0.005, 0}}, {4, {12.345, 85.2}}, {5, {2.5, -0.4}}};
    for (const auto& [row, values] : readings) {
        ASSERT_GE(rows[row].size(), 4u);
        EXPECT_EQ(rows[row][2].Type, "float") << "W of row " << row << ": " << rows[row][2].Text.toStdString();
        // Exact equality holds because each W has at most three decimals and each temperature at
        // most one, as many as the file writes. A W of 1.2345 in Recorded() would come back
        // rounded and fail.
        EXPECT_EQ(rows[row][2].Value.toDouble(), values.first) << "row " << row;
        EXPECT_EQ(rows[row][3].Type, "float") << "temperature of row " << row << ": " << rows[row][3].Text.toStdString();
        EXPECT_EQ(rows[row][3].Value.toDouble(), values.second) << "row " << row;
    }
    // Column 8 is the note, the last of the nine.
    EXPECT_EQ(rows[3][8].Text, "нет связи");
    // Had Calc evaluated the name, the cell would have the type of the result, a float of 5.
    EXPECT_EQ(rows[5][0].Type, "string") << "a name, not a formula";
}

} // namespace
