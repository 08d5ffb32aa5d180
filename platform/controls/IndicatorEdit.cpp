#include "platform/controls/IndicatorEdit.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFrame>

// The application's style with one change: an indicator that keeps a picture
// of what lies under its text gets that picture for its panel.
class IndicatorStyle : public QProxyStyle {
public:
    // Over a style of the application's own kind, not the desktop's default.
    explicit IndicatorStyle(const QString& applicationStyle) : QProxyStyle(applicationStyle) {}

    static IndicatorStyle* Shared()
    {
        static QPointer<IndicatorStyle> shared;
        if (shared.isNull()) {
            shared = new IndicatorStyle(QApplication::style()->name());
            shared->setParent(qApp); // ends with the application, after its windows
        }
        return shared;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* indicator = dynamic_cast<const IndicatorEdit*>(widget);
        if (element == PE_PanelLineEdit && indicator != nullptr && indicator->KeepsBackdrop()
            && !indicator->paintingPanelOnly_) {
            painter->drawImage(option->rect.topLeft(), indicator->backdrop_);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

IndicatorEdit::IndicatorEdit(QWidget* parent) : QLineEdit(parent)
{
    setStyle(IndicatorStyle::Shared());
}

IndicatorEdit::Look IndicatorEdit::CurrentLook() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return {panel.state, panel.rect, panel.palette.cacheKey(), int(panel.palette.currentColorGroup()),
            mapTo(window(), QPoint(0, 0))};
}

void IndicatorEdit::DropBackdrop()
{
    if (!KeepsBackdrop())
        return;
    backdrop_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // What is already waiting to be painted was marked as this widget alone;
    // marked again, the parents are painted under it too.
    update();
}

void IndicatorEdit::TakeBackdropLater()
{
    if (takingLater_)
        return;
    takingLater_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            takingLater_ = false;
            TakeBackdrop();
        },
        Qt::QueuedConnection);
}

// The window renders its own pixels under this widget, with this widget's
// panel but not its text, as its next paint would.
void IndicatorEdit::TakeBackdrop()
{
    QWidget* const top = window();
    if (KeepsBackdrop() || !isVisible() || top->testAttribute(Qt::WA_TranslucentBackground))
        return;
    QImage picture(size(), QImage::Format_RGB32);
    const QRect inWindow(mapTo(top, QPoint(0, 0)), size());
    paintingPanelOnly_ = true;
    top->render(&picture, QPoint(), QRegion(inWindow), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    paintingPanelOnly_ = false;
    backdrop_ = std::move(picture);
    backdropLook_ = CurrentLook();
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void IndicatorEdit::paintEvent(QPaintEvent* event)
{
    if (paintingPanelOnly_) {
        QPainter painter(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
        return;
    }
    if (KeepsBackdrop() && CurrentLook() != backdropLook_) {
        // The look changed without an event that told of it, so the parents
        // were not painted under this paint: paint everything again.
        DropBackdrop();
    }
    QLineEdit::paintEvent(event);
    if (!KeepsBackdrop())
        TakeBackdropLater();
}

bool IndicatorEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Hide:
    case QEvent::ParentChange:
        DropBackdrop();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void IndicatorEdit::changeEvent(QEvent* event)
{
    DropBackdrop();
    QLineEdit::changeEvent(event);
}
