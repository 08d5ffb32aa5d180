#pragma once
// A label that widens to hold its text and never shrinks below the size it
// was given first; given a wrap width, a text wider than that wraps and the
// label grows down instead. Write it through this class's setText.
#include <QLabel>

class AutoSizeLabel : public QLabel {
public:
    AutoSizeLabel(const QString& text, const QRect& geometry, QWidget* parent);

    void setText(const QString& text);
    void setWrapWidth(int width);

private:
    void fit();

    QSize smallest_;
    int wrapWidth_ = 0; // 0: never wraps
};
