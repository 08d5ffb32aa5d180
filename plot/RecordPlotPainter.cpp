/*
 * Draws a stretch of a record and converts between times and pixels. Paint lets the pyramid follow
 * the record's readings, asks it for the extent of those in the range to scale the axes, then for
 * the extent of each pixel column to draw the lines. Readings are found by binary search, so they
 * must stand in order of time. Between paints only the look and the pyramid are kept; the static
 * methods hold no state and use the same mapping as Paint, so a position found with them matches
 * the picture.
 */
#include "plot/RecordPlotPainter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr std::int64_t MinuteMs = 60'000;

// A value axis: from Low to High, a line every Step.
struct ValueAxis {
    double Low = 0, High = 1, Step = 0.5;
};

// 1, 2 or 5 times a power of ten, near a fifth of the span.
double NiceStep(double span)
{
    // For a span of 3, raw is 0.6 and power 0.1; 0.6 exceeds 0.1, 0.2 and 0.5, so the step is 1.
    // The span must be above zero for the logarithm, which AxisFor sees to with its least span.
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power)
            return factor * power;
    return 10 * power;
}

ValueAxis AxisFor(double low, double high, double emptyLow, double emptyHigh, double leastSpan)
{
    // Written as a negation so that NaN fails it too. An empty extent, +infinity to -infinity,
    // also lands here and gets the fallback bounds.
    if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high)) {
        low = emptyLow;
        high = emptyHigh;
    }
    // Equal or nearly equal readings get an axis of the least span around their middle: 20 to 20
    // with a least span of 1 becomes 19.5 to 20.5, the step 0.2, and the axis 19.4 to 20.6 after
    // rounding outwards.
    if (high - low < leastSpan) {
        const double middle = (low + high) / 2;
        low = middle - leastSpan / 2;
        high = middle + leastSpan / 2;
    }
    ValueAxis axis;
    axis.Step = NiceStep(high - low);
    axis.Low = std::floor(low / axis.Step) * axis.Step;
    axis.High = std::ceil(high / axis.Step) * axis.Step;
    // YOf divides by High - Low, so the axis must have some height even if rounding brought both
    // ends together.
    if (axis.High <= axis.Low)
        axis.High = axis.Low + axis.Step;
    return axis;
}

qreal YOf(const QRectF& data, const ValueAxis& axis, double value)
{
    // Painter coordinates grow downwards: Low falls on the bottom edge, High on the top.
    return data.bottom() - (value - axis.Low) / (axis.High - axis.Low) * data.height();
}

// Steps of the time axis, in seconds: the first giving lines at least
// `least` seconds apart.
std::int64_t TimeStepMs(double leastMs)
{
    // In ascending order, as the first that is long enough wins: 7,000 ms gives 10 s.
    static constexpr std::int64_t Steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800,
                                             3600, 7200, 10800, 21600, 43200, 86400};
    for (const std::int64_t seconds : Steps)
        if (seconds * 1000 >= leastMs)
            return seconds * 1000;
    // Beyond a day the step is a whole number of days: 100,000,000 ms is 1.16 days and gives 2.
    return static_cast<std::int64_t>(std::ceil(leastMs / 86'400'000.0)) * 86'400'000;
}

// The first reading at or after the time; readings.size() if none.
std::size_t FirstFrom(std::span<const RecordReading> readings, std::size_t from, std::int64_t utcMs)
{
    // The search may start at `from`, but the index returned counts from the start of the list.
    return static_cast<std::size_t>(
        std::lower_bound(readings.begin() + static_cast<std::ptrdiff_t>(from), readings.end(), utcMs,
                         [](const RecordReading& reading, std::int64_t t) { return reading.Time.UtcMs < t; })
        - readings.begin());
}

// The local offset in force at the time: that of the reading nearest it.
std::int32_t OffsetAt(std::span<const RecordReading> readings, std::int64_t utcMs)
{
    if (readings.empty())
        return QDateTime::currentDateTime().offsetFromUtc();
    // Past the last reading FirstFrom gives size(), which is brought back to the last reading.
    const std::size_t at = std::min(FirstFrom(readings, 0, utcMs), readings.size() - 1);
    return readings[at].Time.UtcOffsetSeconds;
}

QString Figure(double value, double step)
{
    // Just enough decimals to tell the steps apart: 0.2 gives 1, 0.05 gives 2. The 1e-9 keeps a
    // logarithm that comes out a hair above a whole number from adding a decimal.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', decimals);
}

// Whether a gap lies between reading `before` and reading `after`.
bool GapBetween(const std::vector<Record::Gap>& gaps, std::size_t before, std::size_t after)
{
    // Needs the gaps in order of BeforeReading. Between readings 9 and 10 a gap with BeforeReading
    // 10 counts; one with 9 lies before reading 9 and does not.
    const auto it = std::upper_bound(gaps.begin(), gaps.end(), before,
                                     [](std::size_t index, const Record::Gap& gap) { return index < gap.BeforeReading; });
    return it != gaps.end() && it->BeforeReading <= after;
}

} // namespace

RecordPlotPainter::RecordPlotPainter() : RecordPlotPainter(Look{}) {}

RecordPlotPainter::RecordPlotPainter(Look look) : look_(std::move(look)) {}

QRectF RecordPlotPainter::DataArea(const QRectF& area) const
{
    const QFontMetricsF metrics(look_.Font);
    // The same margin on both sides, sized by a wide figure rather than by the figures shown, so
    // the data area stays put while the axes rescale.
    const qreal figures = metrics.horizontalAdvance(QStringLiteral("-000.00")) + metrics.height() / 2;
    const qreal top = metrics.height() * 1.5;
    const qreal bottom = metrics.height() * 1.5;
    return area.adjusted(figures, top, -figures, -bottom);
}

std::int64_t RecordPlotPainter::TimeAt(const QRectF& dataArea, PlotTimeRange range, qreal x)
{
    if (dataArea.width() <= 0)
        return range.FromUtcMs;
    // The inverse of XOf, to the nearest millisecond. An x outside the data area gives a time
    // outside the range.
    return range.FromUtcMs + static_cast<std::int64_t>(std::llround((x - dataArea.left()) / dataArea.width()
                                                                    * static_cast<double>(range.Span())));
}

qreal RecordPlotPainter::XOf(const QRectF& dataArea, PlotTimeRange range, std::int64_t utcMs)
{
    if (range.Span() <= 0)
        return dataArea.left();
    // Not clamped: a time outside the range lands outside the data area.
    return dataArea.left()
           + static_cast<double>(utcMs - range.FromUtcMs) / static_cast<double>(range.Span()) * dataArea.width();
}

std::optional<std::size_t> RecordPlotPainter::ReadingNear(const Record& record, const QRectF& dataArea,
                                                           PlotTimeRange range, qreal x, qreal reach)
{
    const std::vector<RecordReading>& readings = record.Readings();
    if (readings.empty() || x < dataArea.left() || x > dataArea.right())
        return std::nullopt;
    // The nearest reading is either the first at or after x or the one before it, so two
    // candidates are enough.
    const std::size_t after = FirstFrom(readings, 0, TimeAt(dataArea, range, x));
    std::optional<std::size_t> nearest;
    qreal distance = reach;
    for (const std::size_t candidate : {after, after - 1}) {
        // Drops both ends of the list: `after` may be size(), and `after - 1` wraps to the
        // greatest size_t when `after` is 0.
        if (candidate >= readings.size())
            continue;
        const qreal d = std::abs(XOf(dataArea, range, readings[candidate].Time.UtcMs) - x);
        // With <= a reading exactly `reach` away still counts, and of two equally near the earlier
        // one wins, being tried second.
        if (d <= distance) {
            distance = d;
            nearest = candidate;
        }
    }
    return nearest;
}

std::int64_t RecordPlotPainter::LatestTime(const Record& record, std::int64_t nowUtcMs)
{
    std::int64_t latest = record.Started().UtcMs;
    if (!record.Readings().empty())
        latest = std::max(latest, record.Readings().back().Time.UtcMs);
    // A last reading later than `nowUtcMs` wins, so the range does not cut it off.
    if (record.Running())
        return std::max(latest, nowUtcMs);
    return std::max(latest, record.Ended().UtcMs);
}

PlotTimeRange RecordPlotPainter::WholeRecord(const Record& record, std::int64_t nowUtcMs)
{
    const std::int64_t from = record.Started().UtcMs;
    return {from, std::max(LatestTime(record, nowUtcMs), from + MinuteMs)};
}

PlotTimeRange RecordPlotPainter::LastStretch(const Record& record, std::chrono::milliseconds span,
                                             std::int64_t nowUtcMs)
{
    const std::int64_t to = LatestTime(record, nowUtcMs);
    // May begin before the record does; a young record then stands at the right with empty time to
    // its left.
    return {to - span.count(), to};
}

// Paints from back to front, so the order matters: background, shading, grid and figures,
// temperature, W, and the frame last.
void RecordPlotPainter::Paint(QPainter& painter, const QRectF& area, const Record& record, PlotTimeRange range,
                              std::optional<std::size_t> markedSample)
{
    const std::span<const RecordReading> readings = record.Readings();
    const std::vector<Record::Gap>& gaps = record.Gaps();
    // Has to come before any Over() below, which reads the blocks built here.
    pyramid_.Follow(readings);
    if (range.Span() <= 0)
        range.ToUtcMs = range.FromUtcMs + MinuteMs;

    painter.save();
    // Without antialiasing the lines keep their exact colours, which the tests compare pixel by
    // pixel.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(look_.Font);
    painter.fillRect(area, Qt::white);
    const QRectF data = DataArea(area);
    // Too small for a plot: only the background is painted. Past this point there are at least 2
    // columns, so the division by `columns` below is sound. The painter's state is restored on
    // this way out as well.
    if (data.width() < 2 || data.height() < 2) {
        painter.restore();
        return;
    }
    const QFontMetricsF metrics(look_.Font);

    const std::size_t first = FirstFrom(readings, 0, range.FromUtcMs);
    const std::size_t end = FirstFrom(readings, first, range.ToUtcMs + 1);
    // Only the readings in the range scale the axes, so these change as the range moves.
    const ReadingExtent shown = pyramid_.Over(readings, first, end);
    const ValueAxis wAxis = AxisFor(shown.MinW, shown.MaxW, 0, 1, 0.1);
    const ValueAxis tAxis = AxisFor(shown.MinTemperature, shown.MaxTemperature, 0, 40, 1);

    // A stretch that reaches past the range is shaded up to the edge; one wholly outside shrinks
    // to no width, and shade() skips it.
    auto clampedX = [&](std::int64_t utcMs) { return std::clamp(XOf(data, range, utcMs), data.left(), data.right()); };
    auto shade = [&](std::int64_t fromMs, std::int64_t toMs, const QColor& colour) {
        const qreal left = clampedX(fromMs), right = clampedX(toMs);
        if (right > left)
            painter.fillRect(QRectF(left, data.top(), right - left, data.height()), colour);
    };

    // The marked sample, then the gaps over it: from the last reading before
    // the loss to the first after it (none came: the range's end while the
    // record runs, else its end).
    const std::vector<Record::Sample>& samples = record.Samples();
    if (markedSample && *markedSample < samples.size()) {
        const Record::Sample& sample = samples[*markedSample];
        std::int64_t to = sample.End.UtcMs;
        // EndReading is one past the sample's last reading. The stretch ends at that reading or at
        // End, whichever is later.
        if (sample.EndReading > sample.FirstReading && sample.EndReading <= readings.size())
            to = std::max(to, readings[sample.EndReading - 1].Time.UtcMs);
        shade(sample.Start.UtcMs, to, look_.MarkedSampleColour);
    }
    for (const Record::Gap& gap : gaps) {
        // With BeforeReading 10 the shading runs from reading 9 to reading 10. A gap before the
        // first reading starts at its own time.
        const std::int64_t from =
            gap.BeforeReading > 0 && gap.BeforeReading <= readings.size() ? readings[gap.BeforeReading - 1].Time.UtcMs
                                                                          : gap.Time.UtcMs;
        const std::int64_t to = gap.BeforeReading < readings.size() ? readings[gap.BeforeReading].Time.UtcMs
                                : record.Running()                  ? range.ToUtcMs
                                                                    : record.Ended().UtcMs;
        if (to >= range.FromUtcMs && from <= range.ToUtcMs)
            shade(from, to, look_.GapColour);
    }

    // Grid lines and the figures of the three axes.
    const QColor gridColour(215, 215, 215);
    // The half step of slack keeps the top line when repeated adding of Step has drifted slightly
    // above High.
    for (double value = wAxis.Low; value <= wAxis.High + wAxis.Step / 2; value += wAxis.Step) {
        const qreal y = YOf(data, wAxis, value);
        // Width 0 is a cosmetic pen: one device pixel at any scale of the painter.
        painter.setPen(QPen(gridColour, 0));
        painter.drawLine(QLineF(data.left(), y, data.right(), y));
        painter.setPen(look_.WColour);
        const QString text = Figure(value, wAxis.Step);
        painter.drawText(QPointF(data.left() - metrics.horizontalAdvance(text) - metrics.height() / 4,
                                 y + metrics.ascent() / 2 - 1),
                         text);
    }
    // The grid belongs to W; the temperature figures have steps of their own and need not meet its
    // lines.
    painter.setPen(look_.TemperatureColour);
    for (double value = tAxis.Low; value <= tAxis.High + tAxis.Step / 2; value += tAxis.Step)
        painter.drawText(QPointF(data.right() + metrics.height() / 4, YOf(data, tAxis, value) + metrics.ascent() / 2 - 1),
                         Figure(value, tAxis.Step));

    // Half a label of space beside each label; the step below is at least the time this width
    // covers.
    const qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00")) * 1.5;
    const std::int64_t step =
        TimeStepMs(static_cast<double>(range.Span()) * labelWidth / std::max<qreal>(data.width(), 1));
    const std::int32_t offsetMs = OffsetAt(readings, range.FromUtcMs) * 1000;
    const QString timeFormat = step >= MinuteMs ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    // Rounds up to a multiple of the step in local time, then goes back to UTC. From 08:00 UTC at
    // +3 h with a step of 6 h, local 11:00 goes up to 12:00 and the first line stands at 09:00
    // UTC.
    std::int64_t tick = (range.FromUtcMs + offsetMs + step - 1) / step * step - offsetMs;
    for (; tick <= range.ToUtcMs; tick += step) {
        const qreal x = XOf(data, range, tick);
        painter.setPen(QPen(gridColour, 0));
        painter.drawLine(QLineF(x, data.top(), x, data.bottom()));
        // The label uses the offset at its own tick, so it follows a change of offset within the
        // range, while the spacing of the lines stays that of the range's start.
        const QString text =
            QDateTime::fromMSecsSinceEpoch(tick, Qt::OffsetFromUTC, OffsetAt(readings, tick)).toString(timeFormat);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2, data.bottom() + metrics.height()), text);
    }
    painter.setPen(look_.WColour);
    painter.drawText(QPointF(area.left() + metrics.height() / 4, area.top() + metrics.height()), QStringLiteral("W, %"));
    painter.setPen(look_.TemperatureColour);
    const QString temperatureCaption = QStringLiteral("t, °C");
    painter.drawText(QPointF(area.right() - metrics.horizontalAdvance(temperatureCaption) - metrics.height() / 4,
                             area.top() + metrics.height()),
                     temperatureCaption);

    // The lines, a pixel column at a time: the column's least to greatest
    // value, joined to the column before unless a gap lies between.
    QVector<QLineF> wLines, tLines;
    const int columns = static_cast<int>(std::floor(data.width()));
    std::size_t next = first;
    std::optional<std::size_t> previousLast;
    QPointF previousW, previousT;
    for (int column = 0; column < columns && next < end; ++column) {
        // An hour over 900 columns gives 4,000 ms each. Computing every end from the start of the
        // range keeps rounding from adding up.
        const std::int64_t columnEnd =
            range.FromUtcMs + static_cast<std::int64_t>(static_cast<double>(range.Span()) * (column + 1) / columns);
        const std::size_t columnFirst = next;
        next = FirstFrom(readings.first(end), next, columnEnd);
        // An empty column leaves `previousLast` alone, so the next filled one is joined across the
        // hole unless a gap lies there.
        if (next == columnFirst)
            continue;
        const qreal x = data.left() + column + 0.5;
        const ReadingExtent extent = pyramid_.Over(readings, columnFirst, next);
        const RecordReading& head = readings[columnFirst];
        const RecordReading& tail = readings[next - 1];
        // The join runs from the last reading of the earlier column to the first of this one; the
        // upright line below then covers all values between.
        if (previousLast && !GapBetween(gaps, *previousLast, columnFirst)) {
            wLines.append(QLineF(previousW, QPointF(x, YOf(data, wAxis, head.W))));
            tLines.append(QLineF(previousT, QPointF(x, YOf(data, tAxis, head.Temperature))));
        }
        wLines.append(QLineF(x, YOf(data, wAxis, extent.MinW), x, YOf(data, wAxis, extent.MaxW)));
        tLines.append(
            QLineF(x, YOf(data, tAxis, extent.MinTemperature), x, YOf(data, tAxis, extent.MaxTemperature)));
        previousLast = next - 1;
        previousW = QPointF(x, YOf(data, wAxis, tail.W));
        previousT = QPointF(x, YOf(data, tAxis, tail.Temperature));
    }
    // Keeps wide lines and their caps from spilling onto the figures.
    painter.setClipRect(data);
    // The square cap lengthens a line at both ends, so a column with a single reading, whose line
    // has no length, still shows.
    painter.setPen(QPen(look_.TemperatureColour, look_.LineWidth / 2, Qt::SolidLine, Qt::SquareCap));
    painter.drawLines(tLines);
    painter.setPen(QPen(look_.WColour, look_.LineWidth, Qt::SolidLine, Qt::SquareCap));
    painter.drawLines(wLines);
    // The frame lies on the edge of the clip and would be partly cut off.
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(data);
    painter.restore();
}
