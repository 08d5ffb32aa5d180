#pragma once
// What an upload checks before it stages anything: that every coefficient of
// the rows it would send is a number the instrument can hold, and which names
// are longer than a grade-row frame carries. The window and the command line
// word the outcome each in their own way.
#include "grades/GradeRecord.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

struct NumberedGrade {
    int Number; // the row in the table, from 1
    GradeRecord Record;
};

struct CoefficientFault {
    int Row;
    int Column; // 0 A, 1 B, 2 C
    QString Text;
    bool NotANumber; // else out of the coefficient range
};

enum class CoefficientCheck { Sendable, NotANumber, OutOfRange };

// Whether one coefficient text could be sent as it stands.
CoefficientCheck CheckCoefficient(const QString& text);

// Every coefficient, row by row, A before B before C, that could not be
// sent as it stands.
std::vector<CoefficientFault> UnsendableCoefficients(std::span<const NumberedGrade> rows);

// The first of them.
std::optional<CoefficientFault> FirstUnsendableCoefficient(std::span<const NumberedGrade> rows);

// Rows whose name has more characters than a grade-row frame carries, other
// than blanks or zeros (the padding of a name read from the instrument).
std::vector<int> RowsWithLongNames(std::span<const NumberedGrade> rows);

// "Имена в строках 3, 7 длиннее 15 знаков и будут обрезаны. Продолжить?"
QString CutNamesQuestion(const std::vector<int>& rows);
