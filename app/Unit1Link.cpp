// Port control, the exchange tick and closing the port at shutdown.
#include "app/Unit1.h"

void TForm1::SpeedButton1Click(QObject*) {}

void TForm1::Timer1Timer(QObject*) {}

void TForm1::FormClose(QObject*) {}
