/*
 * Turns the fields of a status frame into the texts of the indication page in two steps:
 * StatusValuesOf computes the quantities as numbers, and FormatStatusFields writes them by
 * pattern. Raw levels skip the first step and are formatted straight from the fields.
 * FormatStatusFrame runs the whole path from the bytes.
 */
#include "protocol/StatusDisplay.h"

#include "platform/NumberText.h"

namespace {

QString Format(const char* pattern, double value)
{
    return QString::fromStdString(FormatFloat(pattern, value));
}

// Each quantity is the exact quotient rounded once to double: a product with
// a rounded reciprocal would show 1005 / 1000 as 1.01 instead of 1.00.
double Coefficient(std::uint16_t raw) { return (double(raw) - 10000.0) / 1000.0; }

double Thousandths(std::uint16_t raw) { return double(raw) / 1000.0; }

// Millivolts above the zero level; a reading at or below it shows as 1.0.
double AboveZero(std::uint16_t reading, std::uint16_t zero)
{
    if (reading <= zero)
        return 1.0;
    // A difference of 65535 stands for 2500 mV, so 13107 gives 500 mV.
    return double(reading - zero) * 2500.0 / 65535.0;
}

} // namespace

StatusValues StatusValuesOf(const StatusFields& f)
{
    StatusValues v;
    v.A = Coefficient(f.A);
    v.B = Coefficient(f.B);
    v.C = Coefficient(f.C);
    v.Kt = Coefficient(f.Kt);
    v.Wmax = Thousandths(f.Wmax);
    v.Ub = Thousandths(f.Ub);
    v.Dt = (double(f.Dt) - 500.0) / 10.0;
    // Needs v.Dt, so the correction must be computed first. With T 46080 and a raw Dt of 505,
    // 291.796875 - 273 + 0.5 gives 19.296875.
    v.Temperature = double(f.T) * 415.0 / 65536.0 - 273.0 + v.Dt;
    v.W = Thousandths(f.W);
    // The frame counts from zero: a byte of 0 is grade 1, and in the next field a count of one.
    v.GradeNumber = int(f.GradeNumber) + 1;
    v.GradeCount = int(f.GradeCount) + 1;
    return v;
}

StatusTexts FormatStatusFields(const StatusFields& f)
{
    const StatusValues v = StatusValuesOf(f);
    StatusTexts t;
    t.CoefA = Format("#0.0##", v.A);
    t.CoefB = Format("#0.0##", v.B);
    t.CoefC = Format("#0.0##", v.C);
    t.Kt = Format("#0.0##", v.Kt);
    t.Wmax = Format("#0.0##", v.Wmax);
    t.Ub = Format("#0.0##", v.Ub);
    t.GradeNumber = QString::number(v.GradeNumber);
    t.GradeCount = QString::number(v.GradeCount);
    // The correction is kept as a number beside its text, so a user of the value need not parse
    // what is shown. AccessCode and K are paired the same way below.
    t.TempCorrection = v.Dt;
    t.Dt = Format("#0.0##", v.Dt);
    t.U1_Z = Format("#####0", f.U1_Z);
    t.U2_Z = Format("#####0", f.U2_Z);
    t.N1 = Format("#####0", f.N1);
    t.U1 = Format("###0.0", AboveZero(f.N1, f.U1_Z));
    t.N2 = Format("#####0", f.N2);
    t.U2 = Format("###0.0", AboveZero(f.N2, f.U2_Z));
    t.N3 = Format("#####0", f.N3);
    t.Temper = Format("#####0.0", v.Temperature);
    t.Wl = QStringLiteral("W = ") + Format("#####0.00", v.W) + QStringLiteral("% об.");
    t.AccessCode = f.K;
    t.K = Format("#####0", f.K);
    return t;
}

StatusTexts FormatStatusFrame(const std::uint8_t* frame)
{
    return FormatStatusFields(ReadStatusFields(frame));
}
