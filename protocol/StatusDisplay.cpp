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
    return double(reading - zero) * 2500.0 / 65535.0;
}

} // namespace

StatusTexts FormatStatusFields(const StatusFields& f)
{
    StatusTexts t;
    t.CoefA = Format("#0.0##", Coefficient(f.A));
    t.CoefB = Format("#0.0##", Coefficient(f.B));
    t.CoefC = Format("#0.0##", Coefficient(f.C));
    t.Kt = Format("#0.0##", Coefficient(f.Kt));
    t.Wmax = Format("#0.0##", Thousandths(f.Wmax));
    t.Ub = Format("#0.0##", Thousandths(f.Ub));
    t.GradeNumber = QString::number(int(f.GradeNumber) + 1);
    t.GradeCount = QString::number(int(f.GradeCount) + 1);
    t.TempCorrection = (double(f.Dt) - 500.0) / 10.0;
    t.Dt = Format("#0.0##", t.TempCorrection);
    t.U1_Z = Format("#####0", f.U1_Z);
    t.U2_Z = Format("#####0", f.U2_Z);
    t.N1 = Format("#####0", f.N1);
    t.U1 = Format("###0.0", AboveZero(f.N1, f.U1_Z));
    t.N2 = Format("#####0", f.N2);
    t.U2 = Format("###0.0", AboveZero(f.N2, f.U2_Z));
    t.N3 = Format("#####0", f.N3);
    t.Temper = Format("#####0.0", double(f.T) * 415.0 / 65536.0 - 273.0 + t.TempCorrection);
    t.Wl = QStringLiteral("W = ") + Format("#####0.00", Thousandths(f.W)) + QStringLiteral("% об.");
    t.AccessCode = f.K;
    t.K = Format("#####0", f.K);
    return t;
}

StatusTexts FormatStatusFrame(const std::uint8_t* frame)
{
    return FormatStatusFields(ReadStatusFields(frame));
}
