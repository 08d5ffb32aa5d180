#pragma once
// The key-press event of the window's controls: each typed character is given
// to a handler before the control sees it. The handler may replace the
// character, or set it to 0 to discard it.
//
// Keys that end an edit (Enter, Escape) and the editing shortcuts (select
// all, copy, cut, undo, redo) are commands, not typing: they reach the
// control without the handler. A paste into a line edit is typing: every
// character of the clipboard goes through the handler, and the paste is
// refused as a whole when the handler discards any one of them, so that a
// paste never leaves a part of what the user chose.
#include <QObject>
#include <QChar>

#include <functional>

class QEvent;
class QKeyEvent;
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

    // While the handler runs: how many characters of the same key or paste
    // it has let through before the one it is given, not yet in the control.
    qsizetype charactersAhead() const { return charactersAhead_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterPaste(QObject* target, QKeyEvent& key);

    QObject* sender_;
    KeyPressHandler handler_;
    // Set while a filtered character is on its way to the control, so that
    // the widgets it passes through do not filter it a second time.
    bool delivering_ = false;
    qsizetype charactersAhead_ = 0;
};
