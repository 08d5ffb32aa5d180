#include "platform/controls/TextList.h"

#include <QScopedValueRollback>

TextList::TextList(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TextList::takeTypedText);
}

int TextList::lineCount() const
{
    return int(m_lines.size());
}

QString TextList::line(int index) const
{
    return m_lines.at(index);
}

const QStringList& TextList::lines() const
{
    return m_lines;
}

void TextList::setLines(const QStringList& lines)
{
    m_lines = lines;
    showLines();
}

void TextList::addLine(const QString& line)
{
    m_lines.append(line);
    showLines();
}

void TextList::clearLines()
{
    m_lines.clear();
    showLines();
}

void TextList::showLines()
{
    const QScopedValueRollback showing(m_showing, true);
    setPlainText(m_lines.join(QLatin1Char('\n')));
}

// Text typed by the user becomes the list: one line per text line, a final
// line end starting no further line.
void TextList::takeTypedText()
{
    if (m_showing)
        return;
    const QString text = toPlainText();
    m_lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}
