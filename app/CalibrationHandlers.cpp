// Calibration and service commands written into the instrument.
#include "app/Unit1.h"

void TForm1::edCoeffAInChange(QObject*) {}

void TForm1::edCoeffAInKeyPress(QObject*, QChar&) {}

void TForm1::btCopyClick(QObject*) {}

void TForm1::btInpAClick(QObject*) {}

void TForm1::btInpAllClick(QObject*) {}

void TForm1::btSetupClick(QObject*) {}

void TForm1::btTabClearClick(QObject*) {}

void TForm1::btCopyZClick(QObject*) {}

void TForm1::btZInpClick(QObject*) {}

void TForm1::Button4Click(QObject*) {}

void TForm1::Button5Click(QObject*) {}
