/*
 * Builds the grade table, the coefficients in use and the resting readings an instrument begins
 * with. The table comes from the settings when they carry one, otherwise from the constants here
 * unless an empty one is asked for. Names become blank-padded code page 1251 and coefficients
 * scaled integers, as a GradeRow holds them.
 */
#include "sim/StartingState.h"

#include "sim/Readings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sim {

namespace {

struct StartingGrade {
    std::string_view Name; // UTF-8, Cyrillic and ASCII only
    double A, B, C;
};

constexpr StartingGrade StartingGrades[] = {
    {"Самотлор", 1.000, 0.420, 0.500},
    {"Ромашкино", 0.985, 0.433, 0.512},
    {"Приобское", 1.020, 0.398, 0.487},
    {"Ванкор", 0.970, 0.451, 0.530},
    {"Усинск", 1.045, 0.410, 0.495},
};

// 0.420 becomes 10420. The product need not be exact in binary, so a plain cast could come out one
// too low.
std::uint16_t CoefficientScaled(double coefficient)
{
    return static_cast<std::uint16_t>(std::lround(coefficient * 1000.0 + 10000.0));
}

// Enough of code page 1251 for the names above: ASCII and the Cyrillic
// alphabet with Ё and ё.
std::array<std::uint8_t, GradeNameChars> NameIn1251(std::string_view utf8)
{
    std::array<std::uint8_t, GradeNameChars> name;
    name.fill(' ');
    std::size_t out = 0;
    for (std::size_t i = 0; i < utf8.size() && out < name.size(); ++out) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            name[out] = lead;
            ++i;
            continue;
        }
        const auto trail = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
        // The letter С, bytes D0 A1, gives 0x10 << 6 | 0x21 = 0x421, which becomes 0xD1 below.
        const unsigned code = ((lead & 0x1Fu) << 6) | (trail & 0x3Fu);
        i += 2;
        if (code >= 0x410 && code <= 0x44F)
            name[out] = static_cast<std::uint8_t>(code - 0x410 + 0xC0);
        else if (code == 0x401)
            name[out] = 0xA8;
        else if (code == 0x451)
            name[out] = 0xB8;
        else
            name[out] = '?';
    }
    return name;
}

} // namespace

InstrumentState MakeStartingState(const StartingSettings& settings)
{
    InstrumentState state;
    state.K = settings.AccessCode;
    // A supplied table wins even when EmptyTable is set, and may itself be empty.
    if (settings.Table) {
        state.Grades = *settings.Table;
    } else if (!settings.EmptyTable) {
        for (const StartingGrade& grade : StartingGrades) {
            GradeRow row;
            row.Name = NameIn1251(grade.Name);
            row.A = CoefficientScaled(grade.A);
            row.B = CoefficientScaled(grade.B);
            row.C = CoefficientScaled(grade.C);
            state.Grades.push_back(row);
        }
    }
    // front() needs a row; with an empty table A, B and C keep the values InstrumentState gives
    // them.
    if (!state.Grades.empty()) {
        state.A = state.Grades.front().A;
        state.B = state.Grades.front().B;
        state.C = state.Grades.front().C;
    }
    WriteReadings(RestingWater, RestingTemperature, state);
    return state;
}

} // namespace sim
