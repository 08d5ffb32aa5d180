#pragma once
// When a line edit was last painted with each new text: its paint is run
// from inside the filter, so the time taken is that of the text drawn, the
// moment the new value is on the screen as far as the program can tell.
#include "bench/Figures.h"

#include <QObject>
#include <QString>

#include <vector>

class QLineEdit;

class PaintTimes : public QObject {
public:
    // Watches `field` for as long as both live.
    explicit PaintTimes(QLineEdit* field);

    // One for each paint that drew a text other than the one before.
    const std::vector<IndicatorChange>& Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    QString lastPainted_;
    bool painting_ = false;
    std::vector<IndicatorChange> painted_;
};
