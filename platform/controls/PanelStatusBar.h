#pragma once
// A status bar of text panels from the left, without a size grip. A panel
// widens for a longer text as far as the bar has room; a text still cut is
// whole in the panel's tooltip, unless the window put another one there.
#include <QWidget>

#include <initializer_list>
#include <vector>

class QLabel;

class PanelStatusBar : public QWidget {
public:
    PanelStatusBar(std::initializer_list<int> panelWidths, int height, QWidget* parent);

    int panelCount() const;
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const;
    // A message in the room right of the panels, such as where a file went;
    // shown whole in its tooltip where it does not fit.
    void showMessage(const QString& text);
    QString message() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPanel(int index);

    struct Panel {
        QLabel* Label;
        int FirstWidth;
        QString CutTip; // the tooltip this bar set for a cut text
    };
    std::vector<Panel> panels_;
    QLabel* message_;
};
