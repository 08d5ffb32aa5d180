#pragma once
// Command frames as the instrument takes them, written out byte for byte,
// for the tests of the builders, the window, the link and the simulator.
#include "protocol/CommandTable.h"
#include "protocol/Frames.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace commandbytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Concatenated(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A command of the table with these values, in the order of its parameters.
inline CommandToStage Built(Command command, std::vector<double> values)
{
    return BuildCommand(command, values);
}

// The 34 bytes a command goes on the line as.
inline Bytes FrameOf(const CommandToStage& command)
{
    FrameBuffer frame{};
    WriteCommandFrame(frame, command.Code, command.Slots);
    return Bytes(frame.begin(), frame.begin() + CommandFrameLength);
}

inline const Bytes Zero{0x00, 0x00, 0x00};
inline const Bytes NoCoefficient{0x00, 0x10, 0x27}; // 10000
inline const Bytes Trailer{0x00, 0x06, 0x00};       // 6

// "Setup", then "Ввести все": A 1.0, B 0.42, C 0.5, Kt 0.0, Wmax 2.0, Ub 6.8.
inline const Bytes SetupDefaultsSetAll =
    Concatenated({{0x88}, {0x01, 0x78, 0x2A}, {0x01, 0x34, 0x28}, {0x00, 0x04, 0x29}, NoCoefficient,
                  {0x01, 0x50, 0x07}, {0x01, 0x10, 0x1A}, Zero, {0x01, 0x74, 0x01}, Zero, Zero, Trailer});

// Dt 0.5, U1_Z 1234, U2_Z 0.
inline const Bytes ZeroSettingsExample =
    Concatenated({{0x8A}, NoCoefficient, NoCoefficient, NoCoefficient, NoCoefficient, Zero, Zero, Zero,
                  {0x01, 0x79, 0x01}, {0x01, 0x52, 0x04}, Zero, Trailer});

inline const Bytes ClearTable = Concatenated({{0x85, 0x00, 0x10, 0x27}, Bytes(30, 0x00)});

} // namespace commandbytes
