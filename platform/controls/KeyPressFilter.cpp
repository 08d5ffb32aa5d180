#include "platform/controls/KeyPressFilter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

// Keys that move the focus, edit without typing or end an edit stay out of
// the handler's sight, as on a desktop where they never arrive as characters.
bool TypesCharacters(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    for (QKeySequence::StandardKey command : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                              QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(command))
            return false;
    }
    return !event.text().isEmpty();
}

int KeyCodeOf(const QString& text)
{
    if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7F)
        return text[0].toUpper().unicode();
    return Qt::Key_unknown;
}

} // namespace

KeyPressFilter::KeyPressFilter(QObject* sender, KeyPressHandler handler)
    : QObject(sender), sender_(sender), handler_(std::move(handler))
{
}

void KeyPressFilter::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    return filterKey(watched, event);
}

bool KeyPressFilter::filterKey(QObject* target, QEvent* event)
{
    if (delivering_ || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste))
        return filterPaste(target, *key);
    if (!TypesCharacters(*key))
        return false;

    QString typed;
    {
        const QScopedValueRollback ahead(charactersAhead_, qsizetype(0));
        for (QChar ch : key->text()) {
            handler_(sender_, ch);
            if (ch != QChar(0)) {
                typed += ch;
                ++charactersAhead_;
            }
        }
    }
    if (!typed.isEmpty()) {
        const QScopedValueRollback delivering(delivering_, true);
        if (typed == key->text()) {
            QCoreApplication::sendEvent(target, key);
        } else {
            QKeyEvent replaced(QEvent::KeyPress, KeyCodeOf(typed), key->modifiers(), typed,
                               key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(target, &replaced);
        }
    }
    // The delivery above went to the parents already where the control
    // passed the key on; the original must not travel a second time.
    key->accept();
    return true;
}

bool KeyPressFilter::filterPaste(QObject* target, QKeyEvent& key)
{
    auto* edit = qobject_cast<QLineEdit*>(target);
    // A read-only edit refuses the paste itself; elsewhere nothing is pasted.
    if (edit == nullptr || edit->isReadOnly())
        return false;
    QString pasted;
    {
        const QScopedValueRollback ahead(charactersAhead_, qsizetype(0));
        for (QChar ch : QGuiApplication::clipboard()->text()) {
            handler_(sender_, ch);
            if (ch == QChar(0)) {
                key.accept();
                return true;
            }
            pasted += ch;
            ++charactersAhead_;
        }
    }
    // What the handler made of the characters (',' as '.') is what goes in.
    if (!pasted.isEmpty())
        edit->insert(pasted);
    key.accept();
    return true;
}
