/*
 * Paints the record into an off-screen picture and answers each paint event from it, so uncovering
 * the widget costs one image copy. refresh() and resizing paint the picture anew; setRecord() and
 * setWholeRecord() only store the choice, which shows after the next of these. The range last
 * painted also serves the pointer: readoutAt() turns a position into a time with it, so the
 * readout agrees with the lines on screen.
 */
#include "app/RecordPlot.h"

#include "app/WindowFonts.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

namespace {

RecordPlotPainter::Look PageLook()
{
    RecordPlotPainter::Look look;
    look.Font = SansFont(14, false);
    return look;
}

QString Value(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

RecordPlot::RecordPlot(QWidget* parent) : QWidget(parent), painter_(PageLook())
{
    setMouseTracking(true);
    // paintEvent() covers the whole widget with the picture, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 160);
}

void RecordPlot::setRecord(const Record* record)
{
    record_ = record;
    painter_.Forget();
}

void RecordPlot::setWholeRecord(bool whole)
{
    wholeRecord_ = whole;
}

void RecordPlot::refresh(std::int64_t nowUtcMs)
{
    // Kept because resizeEvent() paints the picture again without a time of its own.
    nowUtcMs_ = nowUtcMs;
    paintPicture();
    update();
}

void RecordPlot::paintPicture()
{
    const qreal ratio = devicePixelRatioF();
    // The picture holds device pixels while painting uses widget units: 400 × 200 at ratio 1.5
    // needs 600 × 300.
    if (picture_.size() != size() * ratio) {
        picture_ = QImage(size() * ratio, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(ratio);
    }
    static const Record empty;
    const Record& record = record_ != nullptr ? *record_ : empty;
    range_ = wholeRecord_ ? RecordPlotPainter::WholeRecord(record, nowUtcMs_)
                          : RecordPlotPainter::LastStretch(record, LastStretchSpan, nowUtcMs_);
    // Until a record has begun the axis spans the ten minutes up to now, even with the whole
    // record chosen.
    if (!record.Begun())
        range_ = {nowUtcMs_ - std::chrono::milliseconds(LastStretchSpan).count(), nowUtcMs_};
    QPainter painter(&picture_);
    painter_.Paint(painter, rect(), record, range_, markedSample_);
}

void RecordPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void RecordPlot::resizeEvent(QResizeEvent*)
{
    paintPicture();
}

QString RecordPlot::readoutAt(qreal x) const
{
    const QRectF data = dataArea();
    if (x < data.left() || x > data.right())
        return {};
    const std::int64_t at = RecordPlotPainter::TimeAt(data, range_, x);
    if (record_ != nullptr) {
        if (const std::optional<std::size_t> near = RecordPlotPainter::ReadingNear(*record_, data, range_, x)) {
            const RecordReading& reading = record_->Readings()[*near];
            return reading.Time.Local().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("   W = ")
                   + Value(reading.W, 3) + QStringLiteral(" %   t = ") + Value(reading.Temperature, 1)
                   + QStringLiteral(" °C");
        }
    }
    // With no record, or no reading near enough, only the time under the pointer is told.
    return QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("HH:mm:ss"))
           + QStringLiteral("   нет показаний");
}

void RecordPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (readoutChanged)
        readoutChanged(readoutAt(event->position().x()));
}

void RecordPlot::leaveEvent(QEvent*)
{
    if (readoutChanged)
        readoutChanged(QString());
}
