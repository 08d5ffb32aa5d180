/*
 * Finds command rows by code and fills a row's slots with scaled values.
 */
#include "protocol/CommandTable.h"

#include <stdexcept>

const CommandRow* CommandWithCode(std::uint8_t code)
{
    for (const CommandRow& row : Commands)
        if (row.Code == code)
            return &row;
    return nullptr;
}

CommandToStage BuildCommand(Command command, std::span<const double> values)
{
    const CommandRow& row = RowOf(command);
    if (values.size() != row.Parameters.size())
        throw std::logic_error("a command built with another number of values than it takes");
    CommandToStage built{row.Code, row.Fillers};
    // For SetZero, values 0, 1 and 2 land in slots 7, 8 and 9, while slots 0 to 3 keep their
    // 10000.
    for (std::size_t i = 0; i < values.size(); ++i)
        built.Slots[row.Parameters[i].Slot] = Scaled(row.Parameters[i].Kind, values[i]);
    return built;
}
