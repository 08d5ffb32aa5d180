// Saving the grade table to a grade list file and loading it back.
#include "app/Unit1.h"

void TForm1::sbtSaveClick(QObject*) {}

void TForm1::sbtInputClick(QObject*) {}
