#pragma once
// What a key typed into an input of the window becomes: the character to
// enter, or 0 when the key is discarded; and the keys of the buttons'
// Cyrillic Alt letters in the Latin layout.
#include <QChar>
#include <QKeySequence>
#include <QString>

// A numeric input (a calibration input, a coefficient cell of the grade
// table): ',' is '.', digits, '.', signs and Backspace pass, and every other
// character (anything from 0x80 up, every control character but Backspace)
// is discarded.
QChar FilterNumericKey(QChar key);

// A cell of the grade table in column `column`: names take any character but
// ';', which separates the fields of a grade list file; the coefficient
// columns are numeric inputs.
QChar FilterGradeKey(int column, QChar key);

// The Alt key of a caption whose underlined letter is Cyrillic ("Открыть
// &порт", Alt+П), as the key at the same place of the US layout (ЙЦУКЕН on
// QWERTY) gives it: Alt+G. Empty for a caption without a Cyrillic letter
// marked: a Latin one works in both layouts already.
QKeySequence LatinMnemonic(const QString& caption);
