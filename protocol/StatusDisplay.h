#pragma once
// What the indication page shows for one status frame: the text of every
// indicator, in the order the window writes them, and the two values kept
// for other features. Pure: no window, no port.
#include "protocol/Frames.h"

#include <QString>

#include <cstdint>

struct StatusTexts {
    QString CoefA, CoefB, CoefC, Kt, Wmax, Ub;
    QString GradeNumber, GradeCount;
    QString Dt;
    double TempCorrection = 0.0; // Dt in degrees
    QString U1_Z, U2_Z, N1, U1, N2, U2, N3;
    QString Temper;
    QString Wl; // the whole caption, "W = 1.23% об."
    std::int32_t AccessCode = 0;
    QString K;
};

// The quantities a status frame carries, in the instrument's units.
struct StatusValues {
    double A, B, C, Kt; // coefficients
    double Wmax, Ub;
    double Dt;          // temperature correction, degrees
    double Temperature; // degrees, corrected by Dt
    double W;           // water, percent by volume
    int GradeNumber;    // of the grade in use, counted from 1
    int GradeCount;     // grades stored
};
StatusValues StatusValuesOf(const StatusFields& fields);

StatusTexts FormatStatusFields(const StatusFields& fields);

// The first 32 bytes of `frame` as a status frame.
StatusTexts FormatStatusFrame(const std::uint8_t* frame);
