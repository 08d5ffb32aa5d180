#pragma once
// The kinds of value the instrument reports and takes: how each is scaled into
// the number a field or a triple carries, and the range a seven-bit triple
// carries once scaled (0 to 30000), narrowed further for two of them. Every
// write checks its values against this one table before anything is staged:
// the encoder would clamp a value outside it, and the instrument would then
// work with another value than the user typed. Free of any library, so the
// simulator shares it.
#include <string>

enum class ValueKind {
    Coefficient, // A, B, C, Kt: c * 1000 + 10000
    Thousandths, // Wmax, Ub: v * 1000
    Correction,  // Dt: Dt * 10 + 500
    Raw,         // zero levels, serial number, year: v
    Month,       // 1 to 12, raw
    AccessCode,  // raw; the code the instrument then asks for an upload
};

struct ValueRange {
    double Lowest, Highest;
    int Decimals; // how the bounds, and a value in words, are written
};

// number = value * Factor + Offset
struct ValueScaling {
    double Factor, Offset;
};

constexpr ValueScaling ScalingOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Coefficient:
        return {1000, 10000};
    case ValueKind::Thousandths:
        return {1000, 0};
    case ValueKind::Correction:
        return {10, 500};
    case ValueKind::Raw:
    case ValueKind::Month:
    case ValueKind::AccessCode:
        break;
    }
    return {1, 0};
}

// Computed and held in double precision.
constexpr double Scaled(ValueKind kind, double value)
{
    return value * ScalingOf(kind).Factor + ScalingOf(kind).Offset;
}

// The exact quotient rounded once to double: a product with a rounded
// reciprocal would show 1005 / 1000 as 1.01 instead of 1.00.
constexpr double Unscaled(ValueKind kind, double number)
{
    return (number - ScalingOf(kind).Offset) / ScalingOf(kind).Factor;
}

constexpr ValueRange RangeOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Coefficient:
        return {-10.0, 20.0, 3};
    case ValueKind::Thousandths:
        return {0.0, 30.0, 3};
    case ValueKind::Correction:
        return {-50.0, 2950.0, 1};
    case ValueKind::Month:
        return {1, 12, 0};
    case ValueKind::Raw:
    case ValueKind::AccessCode:
        break;
    }
    return {0, 30000, 0};
}

// A value that is not a number is not in any range.
constexpr bool InRange(ValueKind kind, double value)
{
    const ValueRange range = RangeOf(kind);
    return value >= range.Lowest && value <= range.Highest;
}

// The bounds as a person reads them: "-10.000", "20.000", "30000".
std::string LowestText(ValueKind kind);
std::string HighestText(ValueKind kind);
