/*
 * Turns the program's frames into numbers and names, and the simulator's state into reply bytes.
 * Numbers arrive as seven-bit triples, so both frame decoders go through DecodeTriple, while grade
 * replies carry them out as singles through PutSingle. The decoders take spans of fixed length, so
 * a frame must have the size FrameLength gives before it can reach them.
 */
#include "sim/InstrumentFrames.h"

#include <algorithm>
#include <bit>

namespace sim {

namespace {

void PutSingle(GradeReply& reply, std::size_t at, std::uint16_t scaled)
{
    // 10000 becomes 10000.0f with the bits 0x461C4000, stored as 00 40 1C 46 whatever the byte
    // order of the host.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(scaled));
    for (std::size_t i = 0; i < 4; ++i)
        reply[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

std::size_t FrameLength(std::uint8_t code)
{
    switch (code) {
    case CodeGradeRow:
        return GradeRowFrameBytes;
    case CodeGradeEnd:
    case CodeSetIdent:
    case CodeClearTable:
    case CodePoll:
    case CodeSetAll:
    case CodeSetA:
    case CodeSetZero:
    case CodeGradeRead:
        return CommandFrameBytes;
    default:
        return 0;
    }
}

std::uint16_t DecodeTriple(std::span<const std::uint8_t, 3> triple)
{
    const unsigned flags = triple[0];
    // The bytes 01 78 2A give low 0xF8 and high 0x2A, so the result is 42 * 256 + 248 = 11000.
    const unsigned low = (triple[1] & 0x7Fu) | ((flags & 0x01u) << 7);
    const unsigned high = (triple[2] & 0x7Fu) | ((flags & 0x02u) << 6);
    return static_cast<std::uint16_t>(high * 256 + low);
}

CommandSlots DecodeCommandSlots(CommandFrame frame)
{
    CommandSlots slots{};
    // The last slot, k = 10, takes bytes 31 to 33, the end of the 34-byte frame.
    for (std::size_t k = 0; k < CommandSlotCount; ++k)
        slots[k] = DecodeTriple(frame.subspan(1 + 3 * k).first<3>());
    return slots;
}

UploadedRow DecodeGradeRow(GradeRowFrame frame)
{
    UploadedRow row;
    row.Index = frame[1];
    row.A = DecodeTriple(frame.subspan<2, 3>());
    row.B = DecodeTriple(frame.subspan<5, 3>());
    row.C = DecodeTriple(frame.subspan<8, 3>());
    // The last pair sits at bytes 39 and 40; bytes 41 and 42 are not read.
    for (std::size_t i = 0; i < SentNameChars; ++i) {
        const std::uint8_t character = frame[11 + 2 * i] & 0x7F;
        const bool high = (frame[12 + 2 * i] & 0x01) != 0;
        row.Name[i] = static_cast<std::uint8_t>(character | (high ? 0x80 : 0x00));
    }
    return row;
}

// Laid out by the program's table of readings; the tests hold the bytes of a
// frame written out by hand as the second opinion on it.
StatusFrame BuildStatusFrame(const InstrumentState& state)
{
    StatusFrame frame{};
    for (const ReadingRow& row : StatusReadings)
        PutRawReading(frame, row.Id, state.Reported(row.Id));
    return frame;
}

GradeReply BuildGradeReply(const GradeRow& row)
{
    GradeReply reply{};
    reply[0] = row.Name[1];
    reply[1] = row.Name[0];
    std::copy(row.Name.begin() + 2, row.Name.end(), reply.begin() + 2);
    PutSingle(reply, 16, row.A);
    PutSingle(reply, 20, row.B);
    PutSingle(reply, 24, row.C);
    return reply;
}

GradeReply BuildGradeEndMarker()
{
    return GradeReply{};
}

} // namespace sim
