#pragma once
// The key-press event of the window's controls: each typed character is given
// to a handler before the control sees it. The handler may replace the
// character, or set it to 0 to discard it.
#include <QObject>
#include <QChar>

#include <functional>

class QEvent;
class QWidget;

using KeyPressHandler = std::function<void(QObject* sender, QChar& key)>;

class KeyPressFilter : public QObject {
public:
    // `sender` is what the handler is told the key was typed into; the
    // filter lives as long as it.
    KeyPressFilter(QObject* sender, KeyPressHandler handler);

    void watch(QWidget* widget);

    // For objects that already filter a widget's events (an item delegate
    // and its editor): runs the handler; true when the event has been dealt
    // with here and must go no further.
    bool filterKey(QObject* target, QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* sender_;
    KeyPressHandler handler_;
    // Set while a filtered character is on its way to the control, so that
    // the widgets it passes through do not filter it a second time.
    bool delivering_ = false;
};
