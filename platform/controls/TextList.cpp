/*
 * Keeps a list of strings and the text shown in step, both ways. The program's changes go into
 * lines_ first and then replace the whole text; the user's edits arrive by textChanged and replace
 * the whole list.
 */
#include "platform/controls/TextList.h"

#include <QScopedValueRollback>

TextList::TextList(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TextList::takeTypedText);
}

int TextList::lineCount() const
{
    return int(lines_.size());
}

QString TextList::line(int index) const
{
    return lines_.at(index);
}

const QStringList& TextList::lines() const
{
    return lines_;
}

void TextList::setLines(const QStringList& lines)
{
    lines_ = lines;
    showLines();
}

void TextList::addLine(const QString& line)
{
    lines_.append(line);
    showLines();
}

void TextList::clearLines()
{
    lines_.clear();
    showLines();
}

void TextList::showLines()
{
    // Without the flag, textChanged would read the text straight back, and {"a", ""} would lose
    // its last line.
    const QScopedValueRollback showing(showing_, true);
    setPlainText(lines_.join(QLatin1Char('\n')));
}

// Text typed by the user becomes the list: one line per text line, a final
// line end starting no further line.
void TextList::takeTypedText()
{
    if (showing_)
        return;
    const QString text = toPlainText();
    // Splitting an empty text would give one empty line. "a\nb\n" splits into "a", "b" and "", and
    // the last is dropped.
    lines_ = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}
