#include "bench/PaintTimes.h"

#include <QEvent>
#include <QLineEdit>

PaintTimes::PaintTimes(QLineEdit* field) : QObject(field), field_(field)
{
    painted_.reserve(8192);
    field_->installEventFilter(this);
}

bool PaintTimes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_ || event->type() != QEvent::Paint || painting_)
        return false;
    const QString text = field_->text();
    // The paint runs here, inside the paint the window has begun, and so is
    // done when the filter returns.
    painting_ = true;
    static_cast<QObject*>(field_)->event(event);
    painting_ = false;
    if (text != lastPainted_) {
        painted_.push_back({BenchClock::now(), text});
        lastPainted_ = text;
    }
    return true;
}
