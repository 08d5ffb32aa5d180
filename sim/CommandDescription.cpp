#include "sim/CommandDescription.h"

#include "sim/InstrumentFrames.h"

#include <cstdio>

namespace sim {

namespace {

std::string Format(const char* pattern, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

double Coefficient(std::uint16_t raw) { return (raw - 10000.0) / 1000.0; }
double Thousandths(std::uint16_t raw) { return raw / 1000.0; }
double Correction(std::uint16_t raw) { return (raw - 500.0) / 10.0; }

} // namespace

std::string DescribeCommand(std::span<const std::uint8_t> frame)
{
    if (frame.size() != CommandFrameBytes)
        return {};
    const CommandSlots slots = DecodeCommandSlots(frame.first<CommandFrameBytes>());
    switch (frame[0]) {
    case CodeSetAll:
        return Format("set all: A %.3f, B %.3f, C %.3f, Kt %.3f, Wmax %.3f, Ub %.3f", Coefficient(slots[0]),
                      Coefficient(slots[1]), Coefficient(slots[2]), Coefficient(slots[3]), Thousandths(slots[4]),
                      Thousandths(slots[5]));
    case CodeSetA:
        return Format("set A: %.3f", Coefficient(slots[0]));
    case CodeSetZero:
        return Format("set zero: Dt %.1f, U1_Z %u, U2_Z %u", Correction(slots[7]), unsigned{slots[8]},
                      unsigned{slots[9]});
    case CodeSetIdent:
        return Format("set identification: serial number %u, month %u, year %u, access code %u",
                      unsigned{slots[0]}, unsigned{slots[1]}, unsigned{slots[2]}, unsigned{slots[3]});
    case CodeClearTable:
        return "clear the grade table";
    default:
        return {};
    }
}

} // namespace sim
