#pragma once
// The grade table's shape, its default content and the typing filter of its
// grid. The cells themselves live in the window's grid.
#include <QChar>
#include <QString>

#include <array>
#include <bitset>

constexpr int GradeTableColumns = 5; // number, name, A, B, C
constexpr int GradeTableRows = 33;   // header row and 32 grades
constexpr int GradeNameColumn = 1;

using GradeRowTexts = std::array<QString, GradeTableColumns>;

// Row 0; the coefficient captions end in the Cyrillic А, В and С.
const GradeRowTexts& GradeTableHeader();

// Data row `row` (1 to 32) as the table starts and as it is reset.
GradeRowTexts DefaultGradeRow(int row);

// Whether a character typed into a name that will then be this long is
// taken: a name holds no more than a grade-row frame carries. Control
// characters (backspace, Enter) always pass. Longer names that come from a
// file or the instrument stay as they are; only typing is held back.
bool TypedNameKeyFits(QChar key, qsizetype lengthWithKey);

// A name as its editor starts it: without the blanks or zeros that pad a
// name read from the instrument to 16 characters, which would count against
// the typing limit; the cell keeps them until the user edits it.
QString NameWithoutPadding(const QString& name);
