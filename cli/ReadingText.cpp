#include "cli/ReadingText.h"

#include "platform/NumberText.h"

namespace {

// Coefficients, Wmax, Ub and W come in thousandths: all of them are shown.
std::string Thousandths(double value)
{
    return FormatFloat("#0.000", value);
}

// The window's precision.
std::string Degrees(double value)
{
    return FormatFloat("#0.0", value);
}

} // namespace

std::string ReadingLine(const std::string& isoTime, const StatusValues& v)
{
    return isoTime + "  W " + Thousandths(v.W) + " %  t " + Degrees(v.Temperature) + " °C  grade "
           + std::to_string(v.GradeNumber) + "  A " + Thousandths(v.A) + "  B " + Thousandths(v.B) + "  C "
           + Thousandths(v.C) + "  Kt " + Thousandths(v.Kt) + "  Wmax " + Thousandths(v.Wmax) + "  Ub "
           + Thousandths(v.Ub);
}

std::string ReadingCsvHeader()
{
    return "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub";
}

std::string ReadingCsvRow(const std::string& isoTime, const StatusValues& v)
{
    return isoTime + ',' + Thousandths(v.W) + ',' + Degrees(v.Temperature) + ',' + std::to_string(v.GradeNumber) + ','
           + Thousandths(v.A) + ',' + Thousandths(v.B) + ',' + Thousandths(v.C) + ',' + Thousandths(v.Kt) + ','
           + Thousandths(v.Wmax) + ',' + Thousandths(v.Ub);
}
