// The protocol read back as a laboratory's reader would: Debian's
// poppler-utils take the text, the pages and the fonts out of the PDF.
#include "record/Record.h"
#include "report/ProtocolPdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <ostream>
#include <vector>

namespace {

// The output of a poppler tool run on a file, checked to have succeeded.
QString Poppler(const QString& tool, QStringList arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Also false when the tool could not be started. ADD_FAILURE marks the test failed but lets it
    // run on, here with an empty text.
    if (!process.waitForFinished(30'000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PageText(const QString& pdf, int page)
{
    // "-layout" keeps the columns side by side, so a table row stays a line of text; the page is
    // both first and last, and "-" sends the text to standard output.
    return Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

int PageCount(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(30'000);
    // The multiline option lets ^ and $ match at each line of the output. Without a match the
    // result is -1, which fails the callers' checks.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// 2027-01-03 17:00:00 UTC, in Moscow's offset.
constexpr std::int64_t Start = 1'798'995'600'000;
// Seconds east of UTC: the record starts at 20:00:00 local time.
constexpr std::int32_t Moscow = 3 * 3600;

// Temperature may be shorter than W and is then gone through again, but it must hold at least one
// value.
struct SampleSeries {
    std::string Name;
    std::vector<double> W;
    std::vector<double> Temperature; // taken in turn
};

// Makes a finished record with a reading every 500 ms, the clock running on from sample to sample.
// Twelve readings take 6 s, so the first sample spans 20:00:00–20:00:06 and the second starts at
// 20:00:06. At least one sample is needed, since Begin takes the first one's name.
Record Recorded(const std::vector<SampleSeries>& samples, const std::string& operatorName = "Иванова А. П.")
{
    Record record;
    std::int64_t ms = Start;
    record.Begin({ms, Moscow}, operatorName, samples.front().Name);
    for (std::size_t s = 0; s < samples.size(); ++s) {
        // Begin has already opened the first sample.
        if (s > 0)
            record.NewSample({ms, Moscow}, samples[s].Name);
        for (std::size_t i = 0; i < samples[s].W.size(); ++i) {
            ms += 500;
            const std::vector<double>& t = samples[s].Temperature;
            // The same grade and coefficients for each reading, so the protocol shows one setting
            // without a list of samples.
            record.Add({.Time = {ms, Moscow}, .W = samples[s].W[i], .Temperature = t[i % t.size()],
                        .Grade = 3, .A = 1.0, .B = 0.42, .C = -0.125});
        }
    }
    record.End({ms + 500, Moscow});
    return record;
}

// The whole list over and over: three values four times make twelve readings, with the mean
// unchanged.
std::vector<double> Repeated(std::vector<double> values, int times)
{
    std::vector<double> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), values.begin(), values.end());
    return all;
}

// What the tests have in common. Settled keeps its defaults, and Made is in the machine's local
// time, so its text does not depend on the time zone.
ProtocolContent Content(std::vector<std::string> process)
{
    ProtocolContent content;
    content.Number = QStringLiteral("20270103-004");
    content.Made = QDateTime(QDate(2027, 1, 3), QTime(17, 30));
    content.Program = QStringLiteral("vlagomer 0.1.0");
    content.ProcessReadings = std::move(process);
    content.PermittedError = "0.05";
    return content;
}

class ProtocolPdfTest : public ::testing::Test {
protected:
    // Expects success but returns the path either way, so a failed save shows up again in what is
    // read from it. The name is fixed: a second save in one test replaces the first.
    QString Saved(const Record& record, const ProtocolContent& content)
    {
        const QString path = folder_.filePath(QStringLiteral("protocol.pdf"));
        const std::optional<ProtocolFailure> failure = SaveProtocolPdf(path, record, content);
        EXPECT_FALSE(failure.has_value()) << "errno " << (failure ? failure->SystemError : 0);
        return path;
    }

    // Made anew for each test and removed with its files afterwards.
    QTemporaryDir folder_;
};

// The row of a sample: its name, then its figures in the columns' order
// (pdftotext lays a table row out as one line).
struct SampleRowCase {
    const char* Name;
    QStringList Figures;
};

TEST_F(ProtocolPdfTest, HoldsEverySamplesFiguresAndVerdict)
{
    // One sample for each outcome at a permitted error of 0.05: 1.28 - 1.25 = +0.030 is within it;
    // 0.90 - 0.80 = +0.100, typed with a comma, is outside; the third has only 4 readings and is
    // unstable whatever its difference; the fourth has no typed reading, as only three are given.
    const Record record = Recorded({
        {"Проба 1", Repeated({1.24, 1.25, 1.26}, 4), {20, 21}},
        {"Проба 2", Repeated({0.8}, 12), {-5}},
        {"Проба 3", Repeated({2.0}, 4), {15}},
        {"Проба 4", Repeated({0.5}, 10), {18}},
    });
    const QString pdf = Saved(record, Content({"1.28", "0,90", "1.9"}));
    ASSERT_EQ(PageCount(pdf), 1);
    const QString text = PageText(pdf, 1);

    for (const char* expected :
         {"Протокол измерений влагосодержания нефти", "№ 20270103-004", "Лист 1 из 1", "Иванова А. П.",
          "vlagomer 0.1.0", "03.01.2027 20:00:00", "UTC+03:00", "№ 3: A = 1.000, B = 0.420, C = -0.125",
          "±0.050 %", "03.01.2027 17:30:00", "Измерения выполнил", "Дата"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " is not in:\n" << text.toStdString();

    // The first deviation by hand: 8 of the 12 readings lie 0.01 from the mean, so the squares add
    // up to 0.0008; divided by 11 and rooted, that is 0.0085. Dividing by 12 would give 0.0082.
    const SampleRowCase rows[] = {
        // name, n, mean, standard deviation, min, max, temperature, process, difference, verdict
        {"Проба 1", {"20:00:00–20:00:06", "12", "1.250", "0.0085", "1.240", "1.260", "20.5", "1.280", "+0.030", "в допуске"}},
        {"Проба 2", {"20:00:06–20:00:12", "12", "0.800", "0.0000", "0.800", "0.800", "-5.0", "0.900", "+0.100", "вне допуска"}},
        {"Проба 3", {"20:00:12–20:00:14", "4", "2.000", "0.0000", "2.000", "2.000", "15.0", "1.900", "-0.100", "нестабильно"}},
        // no process reading typed
        {"Проба 4", {"20:00:14–20:00:19", "10", "0.500", "0.0000", "0.500", "0.500", "18.0", "—", "—", "—"}},
    };
    for (const SampleRowCase& row : rows) {
        // The figures are escaped because "." and "+" mean something else in a pattern. Joining
        // them by white space checks their order but not the width of the columns.
        QString pattern = QRegularExpression::escape(QString::fromUtf8(row.Name));
        for (const QString& figure : row.Figures)
            pattern += QStringLiteral("\\s+") + QRegularExpression::escape(figure);
        EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch())
            << row.Name << ": " << pattern.toStdString() << " is not in:\n" << text.toStdString();
    }
}

TEST_F(ProtocolPdfTest, EmbedsItsFonts)
{
    const QString pdf = Saved(Recorded({{"1", {1.0}, {20}}}), Content({"1"}));
    const QStringList lines = Poppler(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header of two lines, then one line a font: "name type encoding emb sub uni object ID".
    ASSERT_GT(lines.size(), 2);
    for (const QString& line : lines.mid(2)) {
        // A font's type may itself hold a space, so the later columns are counted from the end:
        // the object ID takes the last two fields, "uni" is third from the end and "emb" fifth.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 7) << line.toStdString();
        // A subset font carries a prefix before its name, hence contains and not equality.
        EXPECT_TRUE(fields[0].contains(QStringLiteral("DejaVuSans"))) << line.toStdString();
        EXPECT_EQ(fields[fields.size() - 5], QStringLiteral("yes")) << "not embedded: " << line.toStdString();
        EXPECT_EQ(fields[fields.size() - 3], QStringLiteral("yes")) << "no Unicode map: " << line.toStdString();
    }
}

TEST_F(ProtocolPdfTest, NamesItselfOnEveryPage)
{
    // Sixty rows don't fit on one sheet, so the table has to run on; the assertion on the page
    // count below makes sure it did.
    std::vector<SampleSeries> samples;
    for (int i = 1; i <= 60; ++i)
        samples.push_back({"Проба " + std::to_string(i), {1.0, 1.1}, {20}});
    const QString pdf = Saved(Recorded(samples), Content({}));
    const int pages = PageCount(pdf);
    ASSERT_GE(pages, 2);
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = PageText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("№ 20270103-004"))) << "page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Лист %1 из %2").arg(page).arg(pages))) << "page " << page;
        // A page with samples must repeat the table's heading; one with only the plot or the
        // signatures need not.
        if (text.contains(QStringLiteral("Проба "))) {
            EXPECT_TRUE(text.contains(QStringLiteral("Заключение"))) << "no heading above the samples of page " << page;
        }
        all += text;
    }
    // Each sample's row whole on one page: its name, times and count on one line.
    for (int i = 1; i <= 60; ++i)
        EXPECT_TRUE(all.contains(
            QRegularExpression(QStringLiteral("Проба %1\\s+\\d\\d:\\d\\d:\\d\\d–\\d\\d:\\d\\d:\\d\\d\\s+2\\s").arg(i))))
            << i << " in:\n" << all.toStdString();
    // The signature lines come last in the document, so this shows the text was not cut off at a
    // page's end.
    EXPECT_TRUE(all.contains(QStringLiteral("Протокол проверил")));
}

struct CompletenessCase {
    const char* Name;
    bool Unfinished;
    std::size_t LostLines;
    const char* Told; // nullptr: nothing told
};

void PrintTo(const CompletenessCase& row, std::ostream* os) { *os << row.Name; }

// ProtocolPdfTest is already a Test, so the parameter is added by the interface alone;
// TestWithParam would bring in Test a second time.
class ProtocolCompletenessTest : public ProtocolPdfTest, public ::testing::WithParamInterface<CompletenessCase> {};

TEST_P(ProtocolCompletenessTest, TellsWhatTheRecordLacks)
{
    ProtocolContent content = Content({"1"});
    content.Unfinished = GetParam().Unfinished;
    content.LostLines = GetParam().LostLines;
    // A long value wraps in its column; simplified() turns line breaks and runs of spaces into
    // single spaces, so the name and the start of the value can be sought as one phrase.
    const QString text = PageText(Saved(Recorded({{"1", {1.0}, {20}}}), content), 1).simplified();
    if (GetParam().Told == nullptr) {
        // For a whole record the row itself must be absent, not merely empty.
        EXPECT_FALSE(text.contains(QStringLiteral("Полнота записи"))) << text.toStdString();
    } else {
        EXPECT_TRUE(text.contains(QStringLiteral("Полнота записи ") + QString::fromUtf8(GetParam().Told)))
            << text.toStdString();
    }
}

// Only the start of the text is compared, so "both" checks the first remark and not the one about
// lost lines.
INSTANTIATE_TEST_SUITE_P(
    Records, ProtocolCompletenessTest,
    ::testing::Values(CompletenessCase{"whole", false, 0, nullptr},
                      CompletenessCase{"unfinished", true, 0, "не завершена: программа прервалась"},
                      CompletenessCase{"lines_lost", false, 3, "строк журнала потеряно при сбое: 3"},
                      CompletenessCase{"both", true, 2, "не завершена"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProtocolPdfTest, EscapesWhatWasTyped)
{
    // Unescaped, the tags would vanish into formatting and "&amp;" would shrink to "&", so finding
    // the text unchanged shows that it was escaped once, neither skipped nor done twice.
    const QString pdf = Saved(Recorded({{"<b>&amp;", {1.0}, {20}}}, "<i>Петров</i>"), Content({"1"}));
    const QString text = PageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>&amp;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<i>Петров</i>"))) << text.toStdString();
}

struct UnwritableCase {
    const char* Name;
    const char* Path; // within the test's folder, which holds the file "old.pdf" and the folder "folder"
    int SystemError;
};

void PrintTo(const UnwritableCase& row, std::ostream* os) { *os << row.Name; }

class UnwritableProtocolTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableProtocolTest, LeavesNoFileAndSaysWhy)
{
    QTemporaryDir folder;
    QFile old(folder.filePath(QStringLiteral("old.pdf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    // Hidden entries count too, so a temporary file left beside the target would show up in the
    // second listing.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const std::optional<ProtocolFailure> failure = SaveProtocolPdf(
        folder.filePath(QString::fromUtf8(GetParam().Path)), Recorded({{"1", {1.0}, {20}}}), Content({"1"}));
    // Stops the test here, since the lines below read through the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->SystemError, GetParam().SystemError) << std::strerror(failure->SystemError);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // The listing above does not look inside the folder, so a file left there is checked for on
    // its own.
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("folder"))).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
}

// The first two reasons come from the system when the file is opened. The third is returned by
// SaveProtocolPdf itself, which looks for a folder at the path before it opens anything.
INSTANTIATE_TEST_SUITE_P(Paths, UnwritableProtocolTest,
                         ::testing::Values(UnwritableCase{"no_such_folder", "none/protocol.pdf", ENOENT},
                                           UnwritableCase{"a_file_as_its_folder", "old.pdf/protocol.pdf", ENOTDIR},
                                           UnwritableCase{"a_folder_in_its_place", "folder", EISDIR}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
