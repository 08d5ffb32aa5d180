#pragma once
// The frames exchanged with the instrument. Every frame the program sends
// starts with its command code, the only byte with the top bit set; numbers
// travel as seven-bit triples. Replies carry no code and are told apart only
// by the length the receive side waits for: 32 bytes status, 28 bytes grade.
//
// The builders are pure functions over a frame buffer; what a builder does not
// write keeps the bytes the previous frame left there.
#include "protocol/CommandTable.h"
#include "protocol/FrameConstants.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Triple = std::array<std::uint8_t, 3>;

constexpr int TripleMax = 30000;

// flags (bit 0: top bit of low byte, bit 1: top bit of high byte), low 7 bits,
// high 7 bits of the value clamped to 0..30000 and truncated toward zero.
Triple EncodeTriple(double value);

// Writes the eleven slot triples, then the code; bytes 34..42 stay as they were.
void WriteCommandFrame(FrameBuffer& frame, std::uint8_t code, const CommandSlots& slotValues);

// Bytes 0..40: code, row index, A, B, C in the coefficient scaling, fifteen
// name pairs from the code page 1251 name.
void BuildGradeRowFrame(FrameBuffer& frame, int rowIndex, double a, double b, double c,
                        std::string_view name1251);
// Bytes 0..33: code, row count, zeros (bytes 32..33 too: they carry no field).
void BuildGradeEndFrame(FrameBuffer& frame, int rowsSent);
// Bytes 0..33: code, row index, zeros.
void BuildRowRequestFrame(FrameBuffer& frame, int rowIndex);
// The poll: its code, then zeros. The same frame every time.
const std::array<std::uint8_t, PollFrameSize>& PollFrame();

struct GradeReply {
    bool EndMarker;       // byte 0 was 0x00: no more rows; nothing else is read
    std::string Name1251; // 16 raw characters, the first two unswapped
    float A, B, C;        // (f - 10000) / 1000 in single precision
};
GradeReply ReadGradeReply(const std::uint8_t* reply);
