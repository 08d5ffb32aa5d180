/*
 * Keeps a label as large as its text needs: a changed text or a new wrap width leads to fit, which
 * measures and resizes, while the constructor only applies the geometry it is given.
 */
#include "platform/controls/AutoSizeLabel.h"

#include <QFontMetrics>

AutoSizeLabel::AutoSizeLabel(const QString& text, const QRect& geometry, QWidget* parent)
    : QLabel(text, parent), smallest_(geometry.size())
{
    setGeometry(geometry);
}

void AutoSizeLabel::setText(const QString& text)
{
    // Rewritten twice a second with mostly the same text: only a change
    // costs a layout and a repaint.
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    fit();
}

void AutoSizeLabel::setWrapWidth(int width)
{
    wrapWidth_ = width;
    fit();
}

void AutoSizeLabel::fit()
{
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 2 * qMax(indent(), 0);
    const bool wraps = wrapWidth_ > 0 && width > wrapWidth_;
    setWordWrap(wraps);
    // With a first size of 50 by 20 and a wrap width of 100, a text measuring 130 wraps at 100;
    // one measuring 80 gets 80 by 20.
    if (wraps)
        resize(qMax(smallest_.width(), wrapWidth_), qMax(smallest_.height(), heightForWidth(wrapWidth_)));
    else
        resize(qMax(smallest_.width(), width), smallest_.height());
}
