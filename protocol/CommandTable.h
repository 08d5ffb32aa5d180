#pragma once
// The calibration and service commands written into the instrument, one row
// each: its code, the values it takes (their slots, kinds, the window's
// caption and the words the simulator tells them in) and what the slots it
// leaves carry. The window's handlers and the simulator's --verbose words go
// by this table. Free of any library, so the simulator shares it.
#include "protocol/ValueRanges.h"
#include "protocol/FrameConstants.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

constexpr std::size_t CommandSlotCount = 11;
using CommandSlots = std::array<double, CommandSlotCount>;

enum class Command { SetAll, SetA, SetZero, SetIdent, ClearTable };

constexpr std::uint8_t CmdSetIdent = 0x84;
constexpr std::uint8_t CmdClearTable = 0x85;
constexpr std::uint8_t CmdSetAll = 0x88;
constexpr std::uint8_t CmdSetA = 0x89;
constexpr std::uint8_t CmdSetZero = 0x8A;

struct CommandParameter {
    std::size_t Slot;
    ValueKind Kind; // its scaling and range
    std::string_view Caption; // in the window's refusal: "Wmax", "Месяц"
    std::string_view Words;   // in the simulator's words; empty where the command's own words name it
};

struct CommandRow {
    Command Id;
    std::uint8_t Code;
    std::string_view Words; // "set zero"
    std::span<const CommandParameter> Parameters;
    // The numbers in the slots no parameter takes: 10000 a coefficient of 0,
    // 500 a correction of 0.0, the trailing 6, as the instrument expects them.
    CommandSlots Fillers;
};

namespace commandtable {

inline constexpr CommandParameter SetAll[] = {
    {0, ValueKind::Coefficient, "A", "A"},      {1, ValueKind::Coefficient, "B", "B"},
    {2, ValueKind::Coefficient, "C", "C"},      {3, ValueKind::Coefficient, "Kt", "Kt"},
    {4, ValueKind::Thousandths, "Wmax", "Wmax"}, {5, ValueKind::Thousandths, "Ub", "Ub"},
};
inline constexpr CommandParameter SetA[] = {{0, ValueKind::Coefficient, "A", ""}};
inline constexpr CommandParameter SetZero[] = {
    {7, ValueKind::Correction, "Dt", "Dt"},
    {8, ValueKind::Raw, "U1_Z", "U1_Z"},
    {9, ValueKind::Raw, "U2_Z", "U2_Z"},
};
inline constexpr CommandParameter SetIdent[] = {
    {0, ValueKind::Raw, "Сер. №", "serial number"},
    {1, ValueKind::Month, "Месяц", "month"},
    {2, ValueKind::Raw, "Год", "year"},
    // The code the instrument then reports, and asks for an upload.
    {3, ValueKind::AccessCode, "Код доступа", "access code"},
};

} // namespace commandtable

inline constexpr std::array<CommandRow, 5> Commands{{
    {Command::SetAll, CmdSetAll, "set all", commandtable::SetAll, {0, 0, 0, 0, 0, 0, 0, 500, 0, 0, 6}},
    {Command::SetA, CmdSetA, "set A", commandtable::SetA, {}},
    {Command::SetZero, CmdSetZero, "set zero", commandtable::SetZero,
     {10000, 10000, 10000, 10000, 0, 0, 0, 0, 0, 0, 6}},
    {Command::SetIdent, CmdSetIdent, "set identification", commandtable::SetIdent, {}},
    {Command::ClearTable, CmdClearTable, "clear the grade table", {}, {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

constexpr const CommandRow& RowOf(Command command)
{
    return Commands[static_cast<std::size_t>(command)];
}

// Rows are looked up by their place: each must stand at its own.
static_assert([] {
    for (std::size_t i = 0; i < Commands.size(); ++i)
        if (static_cast<std::size_t>(Commands[i].Id) != i)
            return false;
    return true;
}());

// The row of a frame's first byte; none for a frame no row describes.
const CommandRow* CommandWithCode(std::uint8_t code);

struct CommandToStage {
    std::uint8_t Code;
    CommandSlots Slots;
};
// The fillers, and each value scaled into its slot; `values` in the order of
// the command's parameters.
CommandToStage BuildCommand(Command command, std::span<const double> values);
