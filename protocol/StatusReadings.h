#pragma once
// The readings of the status frame, one row each: where its field lies in the
// 32 bytes, how the number there becomes the quantity, the pattern the window
// writes it by, and the column it makes in vlagomer-cli's line and CSV. The
// decoder, the indication, vlagomer-cli and the simulator's frame all go by
// this table. Free of any library but the number texts, so the simulator
// shares it.
#include "protocol/ValueRanges.h"
#include "protocol/FrameConstants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// In the order of the table: the columns of vlagomer-cli first, as it writes
// them, then the readings only the window shows.
enum class Reading {
    W,
    Temperature,
    GradeNumber,
    A,
    B,
    C,
    Kt,
    Wmax,
    Ub,
    GradeCount,
    Dt,
    U1Zero,
    U2Zero,
    N1,
    U1,
    N2,
    U2,
    N3,
    AccessCode,
};
constexpr std::size_t ReadingCount = static_cast<std::size_t>(Reading::AccessCode) + 1;

enum class ByteOrder { LowFirst, HighFirst, OneByte };

enum class Derivation {
    Scaled,          // by the scaling of its ValueKind
    CountedFromZero, // the number plus one
    Temperature,     // kelvin in 1/65536 of 415 K, corrected by the reading `Against`
    AboveZeroLevel,  // millivolts of the reading `Of` above the zero level `Against`; 1.0 at or below it
};

// Where vlagomer-cli writes a reading: "W 1.234 %" in its line, "W" in the
// CSV header.
struct ReadingColumn {
    std::string_view Label; // empty: not written
    std::string_view CsvName;
    std::string_view Unit; // after the number in the line; may be empty
    std::string_view Pattern;
};

struct ReadingRow {
    Reading Id;
    int Offset = -1; // of its field in the frame; -1: computed from others
    ByteOrder Order = ByteOrder::LowFirst;
    Derivation How = Derivation::Scaled;
    ValueKind Kind = ValueKind::Raw;
    Reading Of = Reading::W, Against = Reading::W; // the readings a derived one is taken from
    std::string_view Pattern;                      // as the window shows it, e.g. "#0.0##"
    ReadingColumn Column{};
};

inline constexpr std::array<ReadingRow, ReadingCount> StatusReadings{{
    {.Id = Reading::W, .Offset = 28, .Kind = ValueKind::Thousandths, .Pattern = "#####0.00",
     .Column = {"W", "W", "%", "#0.000"}},
    {.Id = Reading::Temperature, .Offset = 26, .How = Derivation::Temperature, .Against = Reading::Dt,
     .Pattern = "#####0.0", .Column = {"t", "temperature", "°C", "#0.0"}},
    {.Id = Reading::GradeNumber, .Offset = 12, .Order = ByteOrder::OneByte, .How = Derivation::CountedFromZero,
     .Pattern = "#####0", .Column = {"grade", "grade", "", "#0"}},
    {.Id = Reading::A, .Offset = 0, .Order = ByteOrder::HighFirst, .Kind = ValueKind::Coefficient, .Pattern = "#0.0##",
     .Column = {"A", "A", "", "#0.000"}},
    {.Id = Reading::B, .Offset = 2, .Kind = ValueKind::Coefficient, .Pattern = "#0.0##", .Column = {"B", "B", "", "#0.000"}},
    {.Id = Reading::C, .Offset = 4, .Kind = ValueKind::Coefficient, .Pattern = "#0.0##", .Column = {"C", "C", "", "#0.000"}},
    {.Id = Reading::Kt, .Offset = 6, .Kind = ValueKind::Coefficient, .Pattern = "#0.0##",
     .Column = {"Kt", "Kt", "", "#0.000"}},
    {.Id = Reading::Wmax, .Offset = 8, .Kind = ValueKind::Thousandths, .Pattern = "#0.0##",
     .Column = {"Wmax", "Wmax", "", "#0.000"}},
    {.Id = Reading::Ub, .Offset = 10, .Kind = ValueKind::Thousandths, .Pattern = "#0.0##",
     .Column = {"Ub", "Ub", "", "#0.000"}},
    {.Id = Reading::GradeCount, .Offset = 13, .Order = ByteOrder::OneByte, .How = Derivation::CountedFromZero,
     .Pattern = "#####0"},
    {.Id = Reading::Dt, .Offset = 14, .Kind = ValueKind::Correction, .Pattern = "#0.0##"},
    {.Id = Reading::U1Zero, .Offset = 16, .Pattern = "#####0"},
    {.Id = Reading::U2Zero, .Offset = 18, .Pattern = "#####0"},
    {.Id = Reading::N1, .Offset = 20, .Pattern = "#####0"},
    {.Id = Reading::U1, .How = Derivation::AboveZeroLevel, .Of = Reading::N1, .Against = Reading::U1Zero,
     .Pattern = "###0.0"},
    {.Id = Reading::N2, .Offset = 22, .Pattern = "#####0"},
    {.Id = Reading::U2, .How = Derivation::AboveZeroLevel, .Of = Reading::N2, .Against = Reading::U2Zero,
     .Pattern = "###0.0"},
    {.Id = Reading::N3, .Offset = 24, .Pattern = "#####0"},
    {.Id = Reading::AccessCode, .Offset = 30, .Pattern = "#####0"},
}};

constexpr const ReadingRow& RowOf(Reading reading)
{
    return StatusReadings[static_cast<std::size_t>(reading)];
}

// Rows are looked up by their place: each must stand at its own.
static_assert([] {
    for (std::size_t i = 0; i < StatusReadings.size(); ++i)
        if (static_cast<std::size_t>(StatusReadings[i].Id) != i)
            return false;
    return true;
}());

using StatusBytes = std::span<const std::uint8_t, StatusFrameLength>;
using StatusFrameBytes = std::array<std::uint8_t, StatusFrameLength>;

// The number in the reading's field; 0 for one computed from others.
std::uint16_t RawReading(StatusBytes frame, Reading reading);
// The quantity, in the instrument's units.
double ReadingValue(StatusBytes frame, Reading reading);
// As the window shows it: '.' as the separator, by the reading's pattern.
std::string ReadingText(StatusBytes frame, Reading reading);
// As vlagomer-cli writes it in its line and CSV.
std::string ColumnText(StatusBytes frame, Reading reading);

// Writes the number into the reading's field; nothing for one computed from others.
void PutRawReading(StatusFrameBytes& frame, Reading reading, std::uint16_t raw);
