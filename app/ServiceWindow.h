#pragma once
// The service window of `vlagomer --service`: the calibration, zero-setting,
// identification and table-clearing controls and the three service panels,
// which the main window keeps hidden, moved here and shown. They are the main
// window's own controls with their own handlers: the window only lays them
// out. It belongs to the main window and goes with it.
#include <QWidget>

class MainWindow;

class ServiceWindow : public QWidget {
public:
    explicit ServiceWindow(MainWindow& form);

private:
    QWidget* buildCalibration(MainWindow& form);
    QWidget* buildZeroSettings(MainWindow& form);
    QWidget* buildIdentification(MainWindow& form);
    QWidget* buildTableClearing(MainWindow& form);
    QWidget* buildSupportReport(MainWindow& form);
    void layOutPortSettings(MainWindow& form);
    void layOutRawTransfer(MainWindow& form);
    void layOutFileOutput(MainWindow& form);
};
