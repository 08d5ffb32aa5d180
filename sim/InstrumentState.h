#pragma once
// What the simulated instrument knows about itself: the values it reports in
// each status frame and its table of oil grades.
#include "protocol/StatusReadings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

constexpr std::size_t MaxGradeRows = 31;
constexpr std::size_t GradeNameChars = 16; // as stored and read back
constexpr std::size_t SentNameChars = 15;  // as a grade-row frame carries it

struct GradeRow {
    std::array<std::uint8_t, GradeNameChars> Name{}; // code page 1251, blank-padded
    std::uint16_t A = 10000, B = 10000, C = 10000;   // c * 1000 + 10000
};

// Numbers are held in the scaling the status frame carries them in:
// coefficients c * 1000 + 10000, Wmax and Ub v * 1000, Dt dt * 10 + 500,
// temperature raw * 415 / 65536 - 273 + Dt, W percent * 1000.
struct InstrumentState {
    std::uint16_t A = 11000, B = 10420, C = 10500, Kt = 10000;
    std::uint16_t Wmax = 2000, Ub = 6800;
    std::uint8_t GradeNumber = 0; // grade in use, counted from 0
    std::uint16_t Dt = 500;
    std::uint16_t U1_Z = 1200, U2_Z = 1150;
    std::uint16_t N1 = 0, N2 = 0, N3 = 0, W = 0;
    std::uint16_t T = 46270; // 20 °C

    std::uint16_t K = 1234; // access code
    // Identification written by the service program: serial number, month, year.
    std::uint16_t SerialNumber = 0, Month = 0, Year = 0;
    std::vector<GradeRow> Grades;

    // The number the status frame carries for a reading; 0 for one the
    // program computes from others.
    std::uint16_t Reported(Reading reading) const
    {
        switch (reading) {
        case Reading::W: return W;
        case Reading::Temperature: return T;
        case Reading::GradeNumber: return GradeNumber;
        case Reading::A: return A;
        case Reading::B: return B;
        case Reading::C: return C;
        case Reading::Kt: return Kt;
        case Reading::Wmax: return Wmax;
        case Reading::Ub: return Ub;
        // An empty table cannot be told as "count less one"; it reads as one grade.
        case Reading::GradeCount: return static_cast<std::uint16_t>(std::max<std::size_t>(Grades.size(), 1) - 1);
        case Reading::Dt: return Dt;
        case Reading::U1Zero: return U1_Z;
        case Reading::U2Zero: return U2_Z;
        case Reading::N1: return N1;
        case Reading::N2: return N2;
        case Reading::N3: return N3;
        case Reading::AccessCode: return K;
        case Reading::U1:
        case Reading::U2:
            break;
        }
        return 0;
    }
};

} // namespace sim
