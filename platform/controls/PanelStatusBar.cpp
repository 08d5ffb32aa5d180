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
    layout->addStretch(1);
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
