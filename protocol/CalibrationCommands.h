#pragma once
// The calibration and service commands written into the instrument: which
// code each carries and what goes into its eleven slots, already scaled.
// Slots 0-5 and 7-9 carry the quantities of the status frame's fields in
// the same order and scaling; the fixed fillers (10000 a coefficient of 0,
// 500 a correction of 0.0, the trailing 6) are what the instrument expects.
#include "protocol/Frames.h"
#include "protocol/ValueRanges.h"

#include <QChar>
#include <QString>

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <optional>

struct CommandToStage {
    std::uint8_t Code;
    CommandSlots Slots;
};

struct CalibrationSet {
    double A, B, C, Kt; // coefficients
    double Wmax, Ub;    // in units, sent as thousandths
};

CommandToStage SetAllCommand(const CalibrationSet& values);
CommandToStage SetACommand(double a);
// dt in degrees; the zero levels raw.
CommandToStage SetZeroCommand(double dt, double u1Zero, double u2Zero);
// Serial number, month, year and the access code, all raw.
CommandToStage SetIdentCommand(double serialNumber, double month, double year, double accessCode);
CommandToStage ClearTableCommand();

// "от -10.000 до 20.000": the range of a kind of value, for a message.
QString RangeWords(ValueKind kind);

// One value of a write as the user typed it, and the field it stands for.
struct CommandInput {
    QString Field; // "A", "Wmax", "Месяц"
    ValueKind Kind;
    QString Text;
    double Value;
};
// The refusal of the first value the instrument cannot hold, naming its
// field and the range; none when every value fits.
std::optional<QString> RangeRefusal(std::initializer_list<CommandInput> inputs);

// Whether the text of a calibration input holds a number ('.' separator,
// optional sign and exponent, blanks around; a lone '.' is 0).
bool IsNumberText(const QString& text);
// The number a command input holds; throws EConvertError naming the text.
double CommandValue(const QString& text);
