#pragma once
// Sizes of the buffers and frames, and the codes of the poll and the grade
// transfer: what the link and the protocol agree on about the bytes on the
// line. The codes of the calibration and service commands stand in their
// table, protocol/CommandTable.h.
#include <array>
#include <cstdint>

constexpr int RxBufferSize = 255;
constexpr int TxBufferSize = 255;
constexpr int PollFrameSize = 34;
constexpr int CommandFrameSize = 43;

using FrameBuffer = std::array<std::uint8_t, CommandFrameSize>;

constexpr std::uint8_t CmdGradeRow = 0x80;
constexpr std::uint8_t CmdGradeEnd = 0x81;
constexpr std::uint8_t CmdPoll = 0x87;
constexpr std::uint8_t CmdGradeRead = 0x90;

constexpr int CommandFrameLength = 34;
constexpr int GradeRowFrameLength = 43;
constexpr int StatusFrameLength = 32;
constexpr int GradeReplyLength = 28;
constexpr int GradeNameLength = 15;      // characters of a name sent per row
constexpr int GradeReplyNameLength = 16; // characters of a name in a reply
