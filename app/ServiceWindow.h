#pragma once
// The service window of `vlagomer --service`: the calibration, zero-setting,
// identification and table-clearing controls and the three service panels,
// which the main window keeps hidden, moved here and shown. They are the main
// window's own controls with their own handlers: the window only lays them
// out. It belongs to the main window and goes with it.
#include <QWidget>

class TForm1;

class TServiceWindow : public QWidget {
public:
    explicit TServiceWindow(TForm1& form);

private:
    QWidget* buildCalibration(TForm1& form);
    QWidget* buildZeroSettings(TForm1& form);
    QWidget* buildIdentification(TForm1& form);
    QWidget* buildTableClearing(TForm1& form);
    void layOutPortSettings(TForm1& form);
    void layOutRawTransfer(TForm1& form);
    void layOutFileOutput(TForm1& form);
};
