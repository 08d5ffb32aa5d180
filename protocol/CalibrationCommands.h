#pragma once
// The calibration and service commands as the user types their values.
#include "protocol/CommandTable.h"

#include <QChar>
#include <QString>

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

// "от -10.000 до 20.000": the range of a kind of value, for a message.
QString RangeWords(ValueKind kind);

// A command from the texts typed for its values, in the order of its
// parameters: what to stage, or the refusal of the first value the
// instrument cannot hold, naming its caption and the range. A text that is
// not a number throws EConvertError naming it, before any range is looked at.
struct TypedCommand {
    std::optional<QString> Refusal;
    CommandToStage ToStage;
};
TypedCommand CommandFromTexts(Command command, std::span<const QString> texts);

// Whether the text of a calibration input holds a number ('.' separator,
// optional sign and exponent, blanks around; a lone '.' is 0).
bool IsNumberText(const QString& text);
// The number a command input holds; throws EConvertError naming the text.
double CommandValue(const QString& text);
