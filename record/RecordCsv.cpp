/*
 * Writes a record as CSV text in two tables, the readings with the gaps among them and then a
 * summary by sample, with an empty line between. Text and Number fit values to the dialect, and
 * Row then adds separators, quotes and line ends. Headings and data rows list their fields
 * separately, so a new column must go into each of them at the same place.
 */
#include "record/RecordCsv.h"

#include "platform/NumberText.h"
#include "protocol/StatusReadings.h"

#include <cmath>
#include <optional>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view NoLink = "нет связи";
constexpr std::string_view NoFigure = "—";
constexpr std::string_view MeanPattern = "#0.0000";
constexpr std::string_view MeanTemperaturePattern = "#0.00";

std::string_view PatternOf(Reading reading)
{
    return RowOf(reading).Column.Pattern;
}

std::string Time(RecordTime time)
{
    return time.LocalText().toStdString();
}

} // namespace

std::string RecordCsv::Document(const Record& record) const
{
    std::string csv = Start();
    const std::vector<Record::Gap>& gaps = record.Gaps();
    // Moves forward only and is shared by the calls of the lambda, so a gap gets one row.
    auto gap = gaps.begin();
    const auto gapsBefore = [&](std::size_t reading) {
        // The row names the sample the gap fell in. A gap with BeforeReading 3 at the end of the
        // first sample is written just before reading 3, which belongs to the second, but under
        // the first one's name.
        for (; gap != gaps.end() && gap->BeforeReading <= reading; ++gap)
            csv += GapRow(record.Samples()[gap->Sample].Name, gap->Time);
    };
    for (const Record::Sample& sample : record.Samples()) {
        for (std::size_t i = sample.FirstReading; i < sample.EndReading; ++i) {
            gapsBefore(i);
            csv += ReadingRow(sample.Name, record.Readings()[i]);
        }
    }
    // A gap after the last reading has BeforeReading equal to the count, an index the loop does
    // not reach.
    gapsBefore(record.Readings().size());
    return csv + Summary(record);
}

std::string RecordCsv::Start() const
{
    // With this mark Excel takes the file as UTF-8; without it the Cyrillic headings could be read
    // in a local code page.
    std::string start = dialect_ == CsvDialect::Excel ? std::string(ByteOrderMark) : std::string();
    return start + Row({"Проба", "Время", "W, %", "Температура, °C", "Сорт", "A", "B", "C", "Примечание"});
}

std::string RecordCsv::ReadingRow(std::string_view sampleName, const RecordReading& r) const
{
    // The empty last field is the note column, which GapRow fills, so both rows have nine fields.
    return Row({Text(sampleName), Time(r.Time), Number(PatternOf(Reading::W), r.W),
                Number(PatternOf(Reading::Temperature), r.Temperature), std::to_string(r.Grade),
                Number(PatternOf(Reading::A), r.A), Number(PatternOf(Reading::B), r.B),
                Number(PatternOf(Reading::C), r.C), ""});
}

std::string RecordCsv::GapRow(std::string_view sampleName, RecordTime time) const
{
    return Row({Text(sampleName), Time(time), "", "", "", "", "", "", std::string(NoLink)});
}

std::string RecordCsv::Summary(const Record& record) const
{
    std::string summary = SummaryStart();
    for (const Record::Sample& sample : record.Samples())
        summary += SummaryRow(sample, record.Operator());
    return summary;
}

std::string RecordCsv::SummaryStart() const
{
    return "\r\n" + Row({"Проба", "Оператор", "Начало", "Конец", "n", "Среднее W, %", "СКО W, %", "Мин. W, %",
                         "Макс. W, %", "Средняя температура, °C"});
}

std::string RecordCsv::SummaryRow(const Record::Sample& sample, std::string_view operatorName) const
{
    const SampleStatistics& s = sample.Statistics;
    const auto figure = [&](std::string_view pattern, double value) {
        // A dash stands for a figure that is NaN; StdDevW signals the same with an empty optional.
        return std::isnan(value) ? std::string(NoFigure) : Number(pattern, value);
    };
    const std::optional<double> spread = s.StdDevW();
    return Row({Text(sample.Name), Text(operatorName), Time(sample.Start), Time(sample.End), std::to_string(s.Count),
                figure(MeanPattern, s.MeanW), spread ? Number(MeanPattern, *spread) : std::string(NoFigure),
                figure(PatternOf(Reading::W), s.MinW), figure(PatternOf(Reading::W), s.MaxW),
                figure(MeanTemperaturePattern, s.MeanTemperature)});
}

std::string RecordCsv::Row(std::initializer_list<std::string> fields) const
{
    const char separator = dialect_ == CsvDialect::Excel ? ';' : ',';
    std::string row;
    for (const std::string& field : fields) {
        // The iterators of an initializer_list are pointers, so the address tells the first field.
        if (&field != fields.begin())
            row.push_back(separator);
        // With ';' as separator, a;b"c is written as "a;b""c", while a plain field goes out
        // unquoted.
        if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
            row += field;
            continue;
        }
        row.push_back('"');
        for (const char c : field) {
            if (c == '"')
                row.push_back('"');
            row.push_back(c);
        }
        row.push_back('"');
    }
    return row + "\r\n";
}

// For names only: a negative number goes through Number and keeps its minus without an apostrophe.
std::string RecordCsv::Text(std::string_view text) const
{
    // A spreadsheet would take a name beginning so for a formula.
    if (dialect_ == CsvDialect::Excel && !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos)
        return std::string("'").append(text);
    return std::string(text);
}

std::string RecordCsv::Number(std::string_view pattern, double value) const
{
    std::string text = FormatFloat(pattern, value);
    // 12.5 becomes 12,5, which needs no quotes since the separator is ';' in this dialect.
    if (dialect_ == CsvDialect::Excel)
        for (char& c : text)
            if (c == '.')
                c = ',';
    return text;
}
