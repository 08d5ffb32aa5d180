#pragma once
// One row of the grade table as texts: the name of the sampling place and
// the coefficients A, B and C exactly as they stand in the grid.
#include <QString>

struct GradeRecord {
    QString Name, A, B, C;

    bool operator==(const GradeRecord&) const = default;
};
