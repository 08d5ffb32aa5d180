#pragma once
// The plot of a record: W (%, left axis) and temperature (°C, right axis)
// against local time, painted onto any QPainter (a widget, an image, a PDF
// page) in a given rectangle. Each pixel column shows the least and greatest
// value of its readings, so a record of any length costs about as many lines
// as the plot is wide; the line breaks where the record holds a gap (the link
// was lost), that stretch shaded; a sample's stretch may be marked.
//
// The painter keeps a reduction of the readings it has painted (see
// ReadingPyramid): painting the same record again after readings were added
// takes in only the new ones. Before painting another record, Forget().
#include "plot/PlotTimeRange.h"
#include "plot/ReadingPyramid.h"
#include "record/Record.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <chrono>
#include <cstddef>
#include <optional>

class QPainter;

class RecordPlotPainter {
public:
    struct Look {
        QFont Font;              // of the axes' figures and captions
        qreal LineWidth = 2;     // of the lines of W and temperature, in the painter's units
        QColor WColour{0, 70, 200};
        QColor TemperatureColour{200, 60, 0};
        QColor MarkedSampleColour{255, 243, 170};
        QColor GapColour{225, 225, 225};
    };

    RecordPlotPainter();
    explicit RecordPlotPainter(Look look);

    // Paints `range` of the record into `area`, background and axes included.
    // `markedSample` (an index into record.Samples()) is shaded over its
    // stretch, up to its last reading while it runs.
    void Paint(QPainter& painter, const QRectF& area, const Record& record, PlotTimeRange range,
               std::optional<std::size_t> markedSample = std::nullopt);

    // The record to be painted next is another one.
    void Forget() { pyramid_.Clear(); }

    // Where the lines go inside `area`: without the axes' figures around it.
    QRectF DataArea(const QRectF& area) const;
    // The time at horizontal position x of DataArea(area).
    static std::int64_t TimeAt(const QRectF& dataArea, PlotTimeRange range, qreal x);
    static qreal XOf(const QRectF& dataArea, PlotTimeRange range, std::int64_t utcMs);
    // The reading nearest to x, if one lies within `reach` pixels of it.
    static std::optional<std::size_t> ReadingNear(const Record& record, const QRectF& dataArea, PlotTimeRange range,
                                                  qreal x, qreal reach = 4);

    // `nowUtcMs` for a running record, else its last reading or its end.
    static std::int64_t LatestTime(const Record& record, std::int64_t nowUtcMs);
    // From the record's start to LatestTime(); at least a minute.
    static PlotTimeRange WholeRecord(const Record& record, std::int64_t nowUtcMs);
    // The `span` up to LatestTime().
    static PlotTimeRange LastStretch(const Record& record, std::chrono::milliseconds span, std::int64_t nowUtcMs);

    const Look& LookOf() const { return look_; }

private:
    Look look_;
    ReadingPyramid pyramid_;
};
