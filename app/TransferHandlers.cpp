// Reading the grade table from the instrument and writing it back.
#include "app/Unit1.h"

void TForm1::btInpClick(QObject*) {}

void TForm1::sbtLoadClick(QObject*) {}

void TForm1::UploadStep() {}

void TForm1::DownloadStep() {}

void TForm1::HandleGradeReply() {}
