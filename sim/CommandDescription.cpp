#include "sim/CommandDescription.h"

#include "protocol/CommandTable.h"
#include "sim/InstrumentFrames.h"

#include <cstdio>

namespace sim {

namespace {

// "1.250" for a coefficient, "-2.5" for a correction, "1234" for a raw value.
std::string ValueWords(const CommandParameter& parameter, std::uint16_t slot)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", RangeOf(parameter.Kind).Decimals, Unscaled(parameter.Kind, slot));
    return text;
}

} // namespace

// The slots come from the simulator's own decoder; only the words and the
// scalings to tell them in are the program's table.
std::string DescribeCommand(std::span<const std::uint8_t> frame)
{
    if (frame.size() != CommandFrameBytes)
        return {};
    const CommandRow* command = CommandWithCode(frame[0]);
    if (command == nullptr)
        return {};
    const CommandSlots slots = DecodeCommandSlots(frame.first<CommandFrameBytes>());
    std::string words(command->Words);
    const char* separator = ": ";
    for (const CommandParameter& parameter : command->Parameters) {
        words += separator;
        if (!parameter.Words.empty())
            words.append(parameter.Words).append(" ");
        words += ValueWords(parameter, slots[parameter.Slot]);
        separator = ", ";
    }
    return words;
}

} // namespace sim
