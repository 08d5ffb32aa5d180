/*
 * Lays out a row of sunken fixed-width labels, followed by one message label. The constructor
 * creates the labels as children of the bar, so Qt's parent ownership frees them and panels_ holds
 * plain pointers in left-to-right order. The panel methods index that vector with at(), so an
 * index out of range throws std::out_of_range.
 */
#include "platform/controls/PanelStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

PanelStatusBar::PanelStatusBar(std::initializer_list<int> panelWidths, int height, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    for (int width : panelWidths) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(width);
        panel->setIndent(2);
        layout->addWidget(panel);
        panels_.push_back(panel);
    }
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    message_->setIndent(2);
    // A long message is cut at the window's edge instead of widening it.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The stretch factor of 1 hands the message whatever width the fixed panels leave over.
    layout->addWidget(message_, 1);
}

void PanelStatusBar::showMessage(const QString& text)
{
    message_->setText(text);
    message_->setToolTip(text);
}

QString PanelStatusBar::message() const
{
    return message_->text();
}

int PanelStatusBar::panelCount() const
{
    return int(panels_.size());
}

QString PanelStatusBar::panelText(int index) const
{
    return panels_.at(index)->text();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    QLabel* const shown = panels_.at(index);
    if (shown->text() != text)
        shown->setText(text);
}

QLabel* PanelStatusBar::panel(int index) const
{
    return panels_.at(index);
}
