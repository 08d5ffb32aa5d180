#pragma once
// The record's plot on the page "Запись": the last ten minutes or the whole
// record, painted by RecordPlotPainter into a picture of its own when told
// to (at most twice a second, while its page is shown) and shown from that
// picture in between; under the mouse pointer, the time and the values
// there are offered as a readout line.
#include "plot/RecordPlotPainter.h"
#include "record/Record.h"

#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class RecordPlot : public QWidget {
public:
    static constexpr std::chrono::minutes LastStretchSpan{10};

    explicit RecordPlot(QWidget* parent = nullptr);

    // The record shown; null shows an empty plot. Another record than
    // before is taken in from its start.
    void setRecord(const Record* record);
    void setWholeRecord(bool whole);
    bool wholeRecord() const { return wholeRecord_; }
    // The sample whose stretch is marked.
    void setMarkedSample(std::optional<std::size_t> sample) { markedSample_ = sample; }
    // Paints the record as it stands at `nowUtcMs` into the picture shown.
    void refresh(std::int64_t nowUtcMs);
    PlotTimeRange shownRange() const { return range_; }
    // The picture as last painted, and where its lines go.
    const QImage& picture() const { return picture_; }
    QRectF dataArea() const { return painter_.DataArea(rect()); }
    const RecordPlotPainter::Look& look() const { return painter_.LookOf(); }

    // Told the readout for the pointer's place; empty when it leaves the plot.
    std::function<void(const QString&)> readoutChanged;
    // The readout for horizontal position x of the widget.
    QString readoutAt(qreal x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintPicture();

    RecordPlotPainter painter_;
    const Record* record_ = nullptr;
    bool wholeRecord_ = false;
    std::optional<std::size_t> markedSample_;
    std::int64_t nowUtcMs_ = 0;
    PlotTimeRange range_;
    QImage picture_;
};
