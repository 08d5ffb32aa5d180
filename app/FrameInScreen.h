#pragma once
// Keeps a window's frame, title bar and close button included, where it was
// placed and inside the available area of its screen. The frame is the window
// manager's, and on X11 its size is known only after the window is shown: a
// window placed before, with no frame counted, has its client area where the
// frame was meant to be. When the frame it gets differs from the one it was
// placed with, when the window is first exposed, the window is moved so that
// the frame is where it was meant to be, then moved and cut into the area.
// A window the user moves or maximises later is left as it is.
#include <QMargins>
#include <QObject>

class QWidget;

class FrameInScreen : public QObject {
public:
    explicit FrameInScreen(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepInside();

    QWidget& window_;
    QMargins placedWith_;
};
