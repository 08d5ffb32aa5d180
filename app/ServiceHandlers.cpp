// The hidden service panels: line switches, raw send, file output switch.
#include "app/Unit1.h"

void TForm1::CheckBox1Click(QObject*) {}

void TForm1::CheckBox2Click(QObject*) {}

void TForm1::Button1Click(QObject*) {}

void TForm1::Button3Click(QObject*) {}

void TForm1::CheckBox3Click(QObject*) {}
