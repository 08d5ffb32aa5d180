#pragma once
// What a key typed into an input of the window becomes: the character to
// enter, or 0 when the key is discarded.
#include <QChar>

// A numeric input (a calibration input, a coefficient cell of the grade
// table): ',' is '.', digits, '.', signs and Backspace pass, and every other
// character (anything from 0x80 up, every control character but Backspace)
// is discarded.
QChar FilterNumericKey(QChar key);

// A cell of the grade table in column `column`: names take any character but
// ';', which separates the fields of a grade list file; the coefficient
// columns are numeric inputs.
QChar FilterGradeKey(int column, QChar key);
