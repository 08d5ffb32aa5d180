#pragma once
// A status bar of fixed-width text panels from the left, without a size grip.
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

private:
    std::vector<QLabel*> panels_;
    QLabel* message_;
};
