#pragma once
// A label that widens to hold its text and never shrinks below the size it
// was given first. Write it through this class's setText.
#include <QLabel>

class AutoSizeLabel : public QLabel {
public:
    AutoSizeLabel(const QString& text, const QRect& geometry, QWidget* parent);

    void setText(const QString& text);

private:
    QSize smallest_;
};
