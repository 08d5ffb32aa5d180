// The plot painted into an image: the lines are where the readings are,
// break where the link was lost, and the marked sample is shaded.
#include "plot/RecordPlotPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// A whole hour, both in UTC and at the offset below, so seconds counted from here line up with the
// grid's round times.
constexpr std::int64_t Start = 1'800'000'000'000; // ms
constexpr std::int32_t Moscow = 3 * 3600;

RecordTime At(double seconds)
{
    return {Start + static_cast<std::int64_t>(seconds * 1000), Moscow};
}

// Readings twice a second from `from` to `to` seconds, W wandering 1 to 2 %.
void Readings(Record& record, double from, double to)
{
    // `to` itself is left out, so runs that meet do not repeat a reading. W goes 1, 1.33, 1.67, 2
    // over each four seconds, and the temperature rises one degree a minute.
    for (double s = from; s < to; s += 0.5)
        record.Add({.Time = At(s), .W = 1.5 + 0.5 * ((static_cast<int>(s) % 4) - 1.5) / 1.5, .Temperature = -5 + s / 60});
}

class PaintedPlot : public ::testing::Test {
protected:
    QImage paint(const Record& record, PlotTimeRange range, std::optional<std::size_t> marked = std::nullopt)
    {
        QImage image(900, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        // One painter serves all images of a test, so its pyramid carries over from one paint to
        // the next.
        plotPainter.Paint(painter, image.rect(), record, range, marked);
        return image;
    }

    // Whether some pixel of the column at second `s` has the colour. (Grid
    // lines stand at round seconds: columns between them are looked at.)
    bool columnHas(const QImage& image, PlotTimeRange range, double s, const QColor& colour)
    {
        const QRectF data = plotPainter.DataArea(image.rect());
        // Uses the painter's own mapping, so the column is right whatever margins the font gives.
        const int x = static_cast<int>(RecordPlotPainter::XOf(data, range, At(s).UtcMs));
        // Stays inside the frame. The exact comparison of colours relies on the painter drawing
        // its lines without antialiasing.
        for (int y = static_cast<int>(data.top()) + 1; y < static_cast<int>(data.bottom()); ++y)
            if (image.pixelColor(x, y) == colour)
                return true;
        return false;
    }

    // Declared before the colours, which are read from it while the fixture is being built.
    RecordPlotPainter plotPainter;
    const QColor w = plotPainter.LookOf().WColour;
    const QColor t = plotPainter.LookOf().TemperatureColour;
};

struct StretchCase {
    const char* Name;
    bool LinkLost; // between the two runs of readings
    bool LineInTheHole;
};

void PrintTo(const StretchCase& row, std::ostream* out) { *out << row.Name; }

class LineAcrossAHole : public PaintedPlot, public ::testing::WithParamInterface<StretchCase> {};

// Readings for a minute, none for a minute, then a minute more.
TEST_P(LineAcrossAHole, BreaksOnlyWhereTheLinkWasLost)
{
    Record record;
    record.Begin(At(0), "Петров", "1");
    Readings(record, 0, 60);
    // Marked between the two runs, as the order of the calls places the gap among the readings.
    // The shading then goes from the last reading before it, at 59.5 s, to the first after it, at
    // 120 s.
    if (GetParam().LinkLost)
        record.MarkGap(At(61));
    Readings(record, 120, 180);
    record.End(At(180));
    const PlotTimeRange range{At(0).UtcMs, At(180).UtcMs};
    const QImage image = paint(record, range);

    // Three minutes on a 900 pixel image give fewer than 5 columns a second for 2 readings a
    // second, so a column without a reading of its own has to be crossed by a joining line.
    for (const double s : {10.0, 30.0, 50.0, 130.0, 150.0, 170.0}) {
        EXPECT_TRUE(columnHas(image, range, s, w)) << "W at " << s << " s";
        EXPECT_TRUE(columnHas(image, range, s, t)) << "temperature at " << s << " s";
    }
    // Inside the hole and off the multiples of 5 s: a grid line is painted over the shading and
    // would hide it in its whole column.
    for (const double s : {77.0, 93.0, 104.0}) {
        EXPECT_EQ(columnHas(image, range, s, w), GetParam().LineInTheHole) << "W at " << s << " s";
        EXPECT_EQ(columnHas(image, range, s, t), GetParam().LineInTheHole) << "temperature at " << s << " s";
        EXPECT_EQ(columnHas(image, range, s, plotPainter.LookOf().GapColour), GetParam().LinkLost) << s << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, LineAcrossAHole,
                         ::testing::Values(StretchCase{"LinkLost", true, false},
                                           StretchCase{"ReadingsOnlyPaused", false, true}),
                         [](const ::testing::TestParamInfo<StretchCase>& info) { return info.param.Name; });

TEST_F(PaintedPlot, TheMarkedSampleIsShadedOverItsStretch)
{
    Record record;
    record.Begin(At(0), "Петров", "1");
    Readings(record, 0, 60);
    // Ends the first sample at 60 s; 33 and 87 s below lie well inside the first and the second.
    record.NewSample(At(60), "2");
    Readings(record, 60, 120);
    record.End(At(120));
    const PlotTimeRange range{At(0).UtcMs, At(120).UtcMs};
    const QColor marked = plotPainter.LookOf().MarkedSampleColour;

    // Sample indexes count from 0, so 1 is the sample begun at 60 s.
    const QImage second = paint(record, range, 1);
    EXPECT_FALSE(columnHas(second, range, 33, marked));
    EXPECT_TRUE(columnHas(second, range, 87, marked));
    const QImage first = paint(record, range, 0);
    EXPECT_TRUE(columnHas(first, range, 33, marked));
    EXPECT_FALSE(columnHas(first, range, 87, marked));
}

// Readings outside the range leave no line; an empty record paints its axes.
TEST_F(PaintedPlot, OnlyTheRangeIsDrawn)
{
    Record record;
    record.Begin(At(0), "Петров", "1");
    Readings(record, 0, 600);
    const PlotTimeRange lastMinute{At(540).UtcMs, At(600).UtcMs};
    const QImage image = paint(record, lastMinute);
    EXPECT_TRUE(columnHas(image, lastMinute, 570, w));
    // XOf does not clamp: 530 s is 10 s before the range and maps a sixth of the data area's width
    // to the left of it.
    EXPECT_FALSE(columnHas(image, lastMinute, 530, w)) << "left of the plot";

    const Record empty;
    // The painter still holds the 1,200 readings of the first record; the empty list is shorter,
    // so the pyramid starts over. The axes fall back to their bounds for no readings.
    const QImage nothing = paint(empty, lastMinute);
    EXPECT_FALSE(columnHas(nothing, lastMinute, 570, w));
}

TEST(PlotRanges, WholeRecordAndLastStretch)
{
    Record record;
    record.Begin(At(0), "", "1");
    Readings(record, 0, 900);
    // The record still runs, so the range goes on to the given time, past the last reading at
    // 899.5 s.
    EXPECT_EQ(RecordPlotPainter::WholeRecord(record, At(1000).UtcMs), (PlotTimeRange{At(0).UtcMs, At(1000).UtcMs}));
    // 1,000 s less ten minutes is 400 s.
    EXPECT_EQ(RecordPlotPainter::LastStretch(record, std::chrono::minutes(10), At(1000).UtcMs),
              (PlotTimeRange{At(400).UtcMs, At(1000).UtcMs}));
    // From here on the given time no longer counts: 5,000 s is passed below and the range still
    // stops at 900 s.
    record.End(At(900));
    EXPECT_EQ(RecordPlotPainter::WholeRecord(record, At(5000).UtcMs), (PlotTimeRange{At(0).UtcMs, At(900).UtcMs}))
        << "an ended record ends with its end";
}

} // namespace
