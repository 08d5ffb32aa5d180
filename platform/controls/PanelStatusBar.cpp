/*
 * Lays out a row of sunken panels followed by a message that takes the remaining width. A changed
 * panel text or a resize of the bar leads to fitPanel, which widens a panel for its text within
 * the room the others leave and puts a cut text in its tooltip. The panels' current maximum widths
 * are the state these fits share, so one panel's growth reduces what the next may take.
 */
#include "platform/controls/PanelStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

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
        panels_.push_back({panel, width, {}});
    }
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    message_->setIndent(2);
    // A long message is cut at the window's edge instead of widening it.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
    return panels_.at(index).Label->text();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    QLabel* const shown = panels_.at(index).Label;
    if (shown->text() == text)
        return;
    shown->setText(text);
    fitPanel(index);
}

void PanelStatusBar::fitPanel(int index)
{
    Panel& panel = panels_.at(index);
    QLabel* const label = panel.Label;
    const int spacing = layout()->spacing();
    // The message is not counted, so a panel may grow into its space.
    int room = width();
    for (const Panel& other : panels_)
        if (other.Label != label)
            room -= other.Label->maximumWidth() + spacing;
    const int wanted = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth()
                       + 2 * qMax(label->indent(), 0) + 4;
    // In a bar 300 wide with panels of 50 and 80 and spacing 2, the first has 300 - 82 = 218: a
    // text wanting 120 gets 120, one wanting 250 gets 218.
    const int shown = qMax(panel.FirstWidth, qMin(wanted, room));
    // Never wider than its first width in the bar's minimum: the window
    // may still be narrowed.
    label->setMaximumWidth(shown);
    const QString tip = wanted > shown ? label->text() : QString();
    // A tooltip set from elsewhere stays; only an empty one or the last one set here is replaced.
    if (label->toolTip().isEmpty() || label->toolTip() == panel.CutTip) {
        label->setToolTip(tip);
        panel.CutTip = tip;
    }
}

void PanelStatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (int index = 0; index < panelCount(); ++index)
        fitPanel(index);
}

QLabel* PanelStatusBar::panel(int index) const
{
    return panels_.at(index).Label;
}
