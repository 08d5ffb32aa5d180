// Reading the grade table from the instrument and writing it back.
#include "app/Unit1.h"

void TForm1::btInpClick(QObject*) {}

void TForm1::sbtLoadClick(QObject*) {}
