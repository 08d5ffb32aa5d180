#pragma once
// The instrument's side of the serial protocol: reading the frames the program
// sends and building the two replies. Pure functions over bytes.
//
// Every frame starts with its command code, the only byte with the top bit
// set; numbers travel as seven-bit triples. Replies carry no code: a status
// frame is 32 bytes, a grade reply 28.
#include "sim/InstrumentState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

constexpr std::uint8_t CodeGradeRow = 0x80;
constexpr std::uint8_t CodeGradeEnd = 0x81;
constexpr std::uint8_t CodeSetIdent = 0x84;
constexpr std::uint8_t CodeClearTable = 0x85;
constexpr std::uint8_t CodePoll = 0x87;
constexpr std::uint8_t CodeSetAll = 0x88;
constexpr std::uint8_t CodeSetA = 0x89;
constexpr std::uint8_t CodeSetZero = 0x8A;
constexpr std::uint8_t CodeGradeRead = 0x90;

constexpr std::size_t CommandFrameBytes = 34;
constexpr std::size_t GradeRowFrameBytes = 43;
constexpr std::size_t StatusFrameBytes = 32;
constexpr std::size_t GradeReplyBytes = 28;
constexpr std::size_t CommandSlotCount = 11;

using CommandFrame = std::span<const std::uint8_t, CommandFrameBytes>;
using GradeRowFrame = std::span<const std::uint8_t, GradeRowFrameBytes>;
using StatusFrame = std::array<std::uint8_t, StatusFrameBytes>;
using GradeReply = std::array<std::uint8_t, GradeReplyBytes>;
using CommandSlots = std::array<std::uint16_t, CommandSlotCount>;

// Whole length of the frame a code starts (code included); 0 for a byte that
// starts no frame the instrument knows.
std::size_t FrameLength(std::uint8_t code);

// (byte 2 + 128 * flag bit 1) * 256 + byte 1 + 128 * flag bit 0.
std::uint16_t DecodeTriple(std::span<const std::uint8_t, 3> triple);

// The eleven triples at bytes 1 + 3k of a command frame.
CommandSlots DecodeCommandSlots(CommandFrame frame);

struct UploadedRow {
    std::uint8_t Index = 0;
    std::uint16_t A = 0, B = 0, C = 0; // coefficient scaling, as the triples carry them
    std::array<std::uint8_t, SentNameChars> Name{}; // code page 1251
};
// Index, the three coefficient triples and fifteen (character, flag) pairs:
// flag 1 adds 0x80 to the character.
UploadedRow DecodeGradeRow(GradeRowFrame frame);

// Every reading of the state at its field: A high byte first, every other
// 16-bit field low byte first; byte 13 is the number of stored grades less one.
StatusFrame BuildStatusFrame(const InstrumentState& state);

// Name with its first two characters swapped, then A, B and C as
// little-endian IEEE singles of the coefficient-scaled numbers.
GradeReply BuildGradeReply(const GradeRow& row);
// Byte 0 = 0x00 tells the program that no rows follow.
GradeReply BuildGradeEndMarker();

} // namespace sim
