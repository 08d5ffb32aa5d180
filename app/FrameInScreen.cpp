#include "app/FrameInScreen.h"

#include "app/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

FrameInScreen::FrameInScreen(QWidget& window) : QObject(&window), window_(window)
{
    // The window manager draws the frame before the window is first exposed.
    window.winId();
    window.windowHandle()->installEventFilter(this);
    // What the platform tells before the window is shown, it was placed with.
    placedWith_ = window.windowHandle()->frameMargins();
}

bool FrameInScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Once only: later frames are the user's doing (a maximised window
    // loses its borders) and the window stays as the user put it.
    if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        keepInside();
    }
    return QObject::eventFilter(watched, event);
}

void FrameInScreen::keepInside()
{
    const QWindow* handle = window_.windowHandle();
    if (!window_.isVisible() || handle == nullptr || handle->screen() == nullptr)
        return;
    const QMargins frame = handle->frameMargins();
    if (frame == placedWith_)
        return;
    // Else the frame would creep by its margins at each start from a
    // remembered position, and stick out of a screen the window fills.
    const QPoint meant = window_.geometry().topLeft() - QPoint(placedWith_.left(), placedWith_.top());
    placedWith_ = frame;
    const QRect kept = KeptInside(QRect(meant, window_.size().grownBy(frame)), handle->screen()->availableGeometry());
    window_.resize(kept.size().shrunkBy(frame));
    // Once shown, a window's position is its frame's.
    window_.move(kept.topLeft());
}
