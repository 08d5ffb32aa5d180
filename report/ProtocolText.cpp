/*
 * Puts the HTML of a protocol together as one string for QTextDocument, appended in the order in
 * which it stands on the page. ProtocolHtml first settles the values that depend on the state of
 * the record, then adds the title, the table of particulars, the table of samples, the plot's
 * place and the signature lines. The small functions above it return finished pieces of HTML, so
 * names and typed text are escaped before they reach a template, and a missing figure becomes a
 * dash. The plot is not drawn here: an image of the given size holds its place under a name the
 * painter looks for.
 */
#include "report/ProtocolText.h"

#include "platform/NumberText.h"
#include "record/Record.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace {

// Without this a sample named "<b>" would turn the text after it bold instead of being printed as
// typed.
QString Escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

// NaN means there is no figure: it prints as a dash, so the tables don't show "nan".
QString Number(const char* pattern, double value)
{
    return std::isnan(value) ? QStringLiteral("—") : QString::fromStdString(FormatFloat(pattern, value));
}

// Water content, with three decimals wherever it is printed: 1.25 gives "1.250".
QString W(double value)
{
    return Number("###0.000", value);
}

// A difference carries its sign either way: "+0.030", "-0.030", "0.000".
QString Signed(double value)
{
    // The sign is judged by the formatted text, not by the value: 0.03 gives "+0.030", but 0.0001
    // gives "0.000", which equals W(0) and so gets no plus.
    const QString text = W(value);
    return text.startsWith(QLatin1Char('-')) || text == W(0) ? text : QLatin1Char('+') + text;
}

QString Offset(std::int32_t seconds)
{
    // The sign is taken off before dividing, or both parts would come out negative. -12600 s is
    // 210 minutes, hence "UTC-03:30"; seconds short of a whole minute are dropped.
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString DateTime(RecordTime time)
{
    return time.Local().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The times of a sample, kept on one line (so that its row is one line high
// and never split between two pages); the date too where it ends on another day.
QString Span(const Record::Sample& sample)
{
    const QDateTime start = sample.Start.Local(), end = sample.End.Local();
    // A sample that runs past midnight reads "23:59:50–04.01.2027 00:00:10"; without the date its
    // end would seem to come before its start.
    const QString endText = end.date() == start.date() ? end.toString(QStringLiteral("HH:mm:ss"))
                                                       : end.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return start.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("–") + endText;
}

// Each grade setting the instrument reported, in the order first seen, with
// the samples it was reported in when there is more than one.
QString Grades(const Record& record)
{
    using Setting = std::tuple<int, double, double, double>;
    // Two lists in step: samplesOf[i] names the samples of settings[i], so an entry is added to
    // both at once. Searching a plain list keeps the order in which the settings were first seen.
    std::vector<Setting> settings;
    std::vector<QStringList> samplesOf;
    const auto& readings = record.Readings();
    for (const Record::Sample& sample : record.Samples()) {
        // A sample owns the readings from FirstReading up to, but not including, EndReading; the
        // second bound keeps the index inside the list.
        for (std::size_t i = sample.FirstReading; i < sample.EndReading && i < readings.size(); ++i) {
            const RecordReading& r = readings[i];
            // Two readings share a setting only if the grade and all three coefficients are
            // exactly equal; no tolerance is applied.
            const Setting setting{r.Grade, r.A, r.B, r.C};
            const auto found = std::find(settings.begin(), settings.end(), setting);
            // Taken before push_back, which may move the list and leave `found` dangling. When
            // nothing was found, this is the old size, which is just the index the new entry gets.
            const auto place = static_cast<std::size_t>(found - settings.begin());
            if (found == settings.end()) {
                settings.push_back(setting);
                samplesOf.emplace_back();
            }
            const QString name = Escaped(sample.Name);
            // A sample has many readings with the same setting, yet its name is listed once.
            // Samples that share a name are listed once too.
            if (!samplesOf[place].contains(name))
                samplesOf[place].append(name);
        }
    }
    // No sample has a reading yet, so there is no setting to tell.
    if (settings.empty())
        return QStringLiteral("—");
    QStringList lines;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const auto& [grade, a, b, c] = settings[i];
        QString line = QStringLiteral("№ %1: A = %2, B = %3, C = %4")
                           .arg(grade)
                           .arg(Number("###0.000", a), Number("###0.000", b), Number("###0.000", c));
        // With a single setting there is nothing to tell apart, so the names are left out.
        if (settings.size() > 1)
            line += QStringLiteral(" (пробы: %1)").arg(samplesOf[i].join(QStringLiteral(", ")));
        lines.append(line);
    }
    // The result is HTML with its names already escaped; escaping it again would print the "<br>"
    // as text.
    return lines.join(QStringLiteral("<br>"));
}

// A row of the particulars. The value goes in as HTML, so the caller escapes it. Both texts are
// put in by one call of arg, so a "%1" typed by the user is not taken for a place to fill.
QString Field(const QString& name, const QString& value)
{
    return QStringLiteral("<tr><td width='38%' style='color: #404040'>%1</td><td width='62%'>%2</td></tr>")
        .arg(name, value);
}

// Names stand left; figures stand right, so that those with equal decimals line up.
enum class Align { Left, Right };

QString Cell(const QString& text, Align align = Align::Right)
{
    return QStringLiteral("<td align='%1'>%2</td>")
        .arg(align == Align::Right ? QStringLiteral("right") : QStringLiteral("left"), text);
}

// A cell kept on one line.
QString WholeCell(const QString& text)
{
    return QStringLiteral("<td style='white-space: nowrap'>%1</td>").arg(text);
}


// One row for each sample. The cells follow the order of SampleColumns, so a column added, removed
// or moved there needs the same change here.
QString SampleRows(const Record& record, const ProtocolContent& content)
{
    QString rows;
    const auto& samples = record.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Record::Sample& sample = samples[i];
        const SampleStatistics& s = sample.Statistics;
        // The typed readings may be fewer than the samples; the rest are treated as empty text,
        // not read past the end.
        const std::string process = i < content.ProcessReadings.size() ? content.ProcessReadings[i] : std::string();
        // Parsed apart from the comparison, so that a typed number is still shown when no
        // comparison comes of it.
        const std::optional<double> processValue = TypedNumber(process);
        const std::optional<SampleComparison> comparison =
            CompareSample(s, process, content.PermittedError, content.Settled);
        // Empty when the sample has no standard deviation to give. It gets four decimals, one more
        // than W, since the spread is small beside the mean.
        const std::optional<double> spread = s.StdDevW();
        rows += QStringLiteral("<tr>") + Cell(Escaped(sample.Name), Align::Left) + WholeCell(Span(sample))
              + Cell(QString::number(s.Count)) + Cell(W(s.MeanW))
              + Cell(spread ? Number("###0.0000", *spread) : QStringLiteral("—")) + Cell(W(s.MinW))
              + Cell(W(s.MaxW)) + Cell(Number("###0.0", s.MeanTemperature))
              + Cell(processValue ? W(*processValue) : QStringLiteral("—"))
              + Cell(comparison ? Signed(comparison->Difference) : QStringLiteral("—"))
              + WholeCell(comparison ? VerdictText(comparison->Verdict) : QStringLiteral("—"))
              + QStringLiteral("</tr>");
    }
    return rows;
}

// Each column's heading and its share of the width, in percent.
struct Column {
    // UTF-8 and already HTML: it may hold "<br>" and is not escaped.
    const char* Heading;
    int Width;
};

// The widths add up to 100. Widening one column means narrowing another.
constexpr Column SampleColumns[] = {
    {"Проба", 12}, {"Время", 14}, {"n", 4}, {"W ср.,<br>%", 7}, {"СКО W,<br>%", 7},
    {"W мин.,<br>%", 7}, {"W макс.,<br>%", 7}, {"t ср.,<br>°C", 6}, {"Поверяемый<br>влагомер, %", 12},
    {"Разность,<br>%", 10}, {"Заключение", 14}};

// Repeated at the top of each page the table runs on to.
QString Heading()
{
    QString row = QStringLiteral("<thead><tr>");
    // The first arg turns "%1%" into, say, "12%"; the heading then fills the place that is left.
    for (const Column& column : SampleColumns)
        row += QStringLiteral("<th width='%1%'>%2</th>").arg(column.Width).arg(QString::fromUtf8(column.Heading));
    return row + QStringLiteral("</tr></thead>");
}

} // namespace

QString VerdictText(ComparisonVerdict verdict)
{
    // There is no default, so a compiler can warn when a verdict is added and not handled here. A
    // value that matches no case would read as unstable.
    switch (verdict) {
    case ComparisonVerdict::InTolerance:
        return QStringLiteral("в допуске");
    case ComparisonVerdict::OutOfTolerance:
        return QStringLiteral("вне допуска");
    case ComparisonVerdict::Unstable:
        break;
    }
    return QStringLiteral("нестабильно");
}

QString ProtocolHtml(const Record& record, const ProtocolContent& content, double plotWidth, double plotHeight)
{
    // Parsed here only to be printed; CompareSample is given the text as typed.
    const std::optional<double> permitted = TypedNumber(content.PermittedError);
    const QString operatorName = record.Operator().empty() ? QStringLiteral("—") : Escaped(record.Operator());
    // A record still running has no end of its own, so the end of its last sample stands in; this
    // needs at least one sample. The offset printed is the one at the start, 10800 s giving
    // "UTC+03:00".
    const QString recorded = DateTime(record.Started()) + QStringLiteral(" – ")
                           + DateTime(record.Running() ? record.Samples().back().End : record.Ended())
                           + QStringLiteral(" (%1)").arg(Offset(record.Started().UtcOffsetSeconds));
    const QString gaps = record.Gaps().empty()
                             ? QStringLiteral("не было")
                             : QStringLiteral("%1 (показаний в это время нет)").arg(record.Gaps().size());
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<p align='center' style='font-size: 14pt; font-weight: bold; margin-bottom: 0'>"
                           "Протокол измерений влагосодержания нефти</p>");
    html += QStringLiteral("<p align='center' style='font-size: 11pt; margin-top: 2pt'>№ %1</p>")
                .arg(content.Number.toHtmlEscaped());
    html += QStringLiteral("<table width='100%' cellspacing='0' cellpadding='1'>");
    html += Field(QStringLiteral("Дата и время записи"), recorded);
    html += Field(QStringLiteral("Оператор"), operatorName);
    html += Field(QStringLiteral("Средство измерений"), QStringLiteral("эталонный влагомер нефти ОРВИКС"));
    html += Field(QStringLiteral("Сорт нефти и коэффициенты (по показаниям влагомера)"), Grades(record));
    html += Field(QStringLiteral("Программа"), content.Program.toHtmlEscaped());
    html += Field(QStringLiteral("Перерывы связи с влагомером"), gaps);
    // The row appears only when something is missing, so a whole record has no line about it. When
    // both are true, the two remarks share the row, parted by a semicolon.
    if (content.Unfinished || content.LostLines > 0) {
        QStringList incomplete;
        if (content.Unfinished)
            incomplete.append(QStringLiteral("не завершена: программа прервалась, запись кончается последним "
                                             "событием журнала"));
        if (content.LostLines > 0)
            incomplete.append(QStringLiteral("строк журнала потеряно при сбое: %1").arg(content.LostLines));
        html += Field(QStringLiteral("Полнота записи"), incomplete.join(QStringLiteral("; ")));
    }
    // Text that does not parse as a number counts as no permitted error.
    html += Field(QStringLiteral("Допускаемая погрешность поверяемого влагомера"),
                  permitted ? QStringLiteral("±%1 %").arg(W(*permitted)) : QStringLiteral("не задана"));
    html += Field(QStringLiteral("Протокол составлен"),
                  content.Made.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    html += QStringLiteral("</table>");

    // A table's bottom margin is not kept: an empty line stands apart.
    html += QStringLiteral("<p style='font-size: 6pt'>&nbsp;</p><p><b>Результаты по пробам</b></p>");
    html += QStringLiteral("<table width='100%' border='1' cellspacing='0' cellpadding='2' "
                           "style='font-size: 7.5pt; border-collapse: collapse; border-color: #808080'>");
    html += Heading() + SampleRows(record, content) + QStringLiteral("</table>");
    // The limits printed come from the same content.Settled that CompareSample is given, so the
    // note agrees with the verdicts above it.
    html += QStringLiteral(
                "<p style='font-size: 7.5pt; color: #404040'>Опорное значение — среднее W показаний пробы; разность — показание "
                "поверяемого влагомера минус опорное значение; в допуске, если модуль разности не больше "
                "допускаемой погрешности. Проба с числом показаний меньше %1 или со СКО W больше %2 % "
                "нестабильна: заключения по ней нет.</p>")
                .arg(content.Settled.MinReadings)
                .arg(W(content.Settled.MaxStdDevW));

    html += QStringLiteral("<p style='margin-top: 10pt'><b>График записи</b></p>");
    // The image must stay alone in its paragraph: the painter takes the width and ascent of its
    // line as the plot's area. The caller rounds the sizes down, 75 mm being 283.46 pixels and so
    // 283.
    html += QStringLiteral("<p><img src='%1' width='%2' height='%3'></p>")
                .arg(QString::fromUtf16(ProtocolPlotImage))
                .arg(plotWidth)
                .arg(plotHeight);

    // Below the plot's time figures, apart from them.
    html += QStringLiteral(
        "<p style='font-size: 10pt'>&nbsp;</p>"
        "<table  width='100%' cellspacing='0' cellpadding='6'>"
        "<tr><td>Измерения выполнил</td><td>______________________</td><td>%1</td>"
        "<td>Дата</td><td>________________</td></tr>"
        "<tr><td>Протокол проверил</td><td>______________________</td><td>______________________</td>"
        "<td>Дата</td><td>________________</td></tr>"
        "<tr><td></td><td align='center'><font size='1'>подпись</font></td>"
        "<td align='center'><font size='1'>фамилия, инициалы</font></td><td></td><td></td></tr>"
        "</table>")
                .arg(operatorName);
    html += QStringLiteral("</body></html>");
    return html;
}
