/*
 * Builds the outgoing frames in a buffer the caller owns and decodes a grade reply into a row. A
 * number is scaled first, by the caller or by the grade row builder, and then goes through
 * EncodeTriple, so clamping and truncation happen in one place. A reply takes another path: its
 * coefficients arrive as four-byte floats, not triples. Nothing is kept between calls except the
 * constant poll frame.
 */
#include "protocol/Frames.h"


#include <algorithm>
#include <cstring>

// 10420 gives high 40 and low 180; low loses its top bit to the flags and becomes 52, so the
// triple is 01 34 28.
Triple EncodeTriple(double value)
{
    if (value > TripleMax)
        value = TripleMax;
    // Written as a negated comparison because every comparison with NaN is false: value < 0 would
    // let it through to the integer casts.
    if (!(value >= 0)) // negative, or not a number
        value = 0;

    auto high = static_cast<int>(value / 256);
    auto low = static_cast<int>(value - 256.0 * high);
    std::uint8_t flags = 0;
    if (low >= 128) {
        low -= 128;
        flags |= 0x01;
    }
    if (high >= 128) {
        high -= 128;
        flags |= 0x02;
    }
    return {flags, static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)};
}

void WriteCommandFrame(FrameBuffer& frame, std::uint8_t code, const CommandSlots& slotValues)
{
    for (std::size_t slot = 0; slot < slotValues.size(); ++slot) {
        const Triple triple = EncodeTriple(slotValues[slot]);
        // Slot k takes bytes 1 + 3k to 3 + 3k, so the eleventh slot ends at byte 33.
        std::copy(triple.begin(), triple.end(), frame.begin() + 1 + 3 * slot);
    }
    frame[0] = code;
}

const std::array<std::uint8_t, PollFrameSize>& PollFrame()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::array<std::uint8_t, PollFrameSize> frame = [] {
        std::array<std::uint8_t, PollFrameSize> poll{};
        poll[0] = CmdPoll;
        return poll;
    }();
    return frame;
}

void BuildGradeRowFrame(FrameBuffer& frame, int rowIndex, double a, double b, double c,
                        std::string_view name1251)
{
    frame[0] = CmdGradeRow;
    // The index goes as one plain byte, without a flag for its top bit, so it must stay below 128.
    frame[1] = static_cast<std::uint8_t>(rowIndex);
    const double coefficients[] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const Triple triple = EncodeTriple(Scaled(ValueKind::Coefficient, coefficients[k]));
        std::copy(triple.begin(), triple.end(), frame.begin() + 2 + 3 * k);
    }

    // The pairs start after the code, the index and three triples: 2 + 3 * 3.
    constexpr int namePairsAt = 11;
    const auto length = std::min<std::size_t>(name1251.size(), GradeNameLength);
    for (std::size_t i = 0; i < GradeNameLength; ++i) {
        std::uint8_t character = 0x20;
        std::uint8_t flag = 0x00;
        if (i < length) {
            character = static_cast<std::uint8_t>(name1251[i]);
            // 0xCD, for example, goes as 4D 01, which keeps the top bit off the line.
            if (character >= 0x80) {
                character -= 0x80;
                flag = 0x01;
            }
        }
        frame[namePairsAt + 2 * i] = character;
        frame[namePairsAt + 2 * i + 1] = flag;
    }
}

void BuildGradeEndFrame(FrameBuffer& frame, int rowsSent)
{
    frame[0] = CmdGradeEnd;
    frame[1] = static_cast<std::uint8_t>(rowsSent);
    // Bytes 32..33 carry no field; zeros rather than whatever the last grade
    // row left there.
    std::fill(frame.begin() + 2, frame.begin() + CommandFrameLength, 0);
}

void BuildRowRequestFrame(FrameBuffer& frame, int rowIndex)
{
    frame[0] = CmdGradeRead;
    frame[1] = static_cast<std::uint8_t>(rowIndex);
    std::fill(frame.begin() + 2, frame.begin() + CommandFrameLength, 0);
}

namespace {

float ReplyCoefficient(const std::uint8_t* at)
{
    // Assembled by shifts, lowest byte first, so the result does not depend on the byte order of
    // the host.
    const std::uint32_t bits = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                               static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return static_cast<float>((static_cast<double>(f) - 10000) / 1000);
}

} // namespace

GradeReply ReadGradeReply(const std::uint8_t* reply)
{
    GradeReply row{};
    row.EndMarker = reply[0] == 0x00;
    if (row.EndMarker)
        return row;
    row.Name1251.reserve(GradeReplyNameLength);
    // Bytes 0 and 1 arrive swapped, so byte 0, which also serves as the end marker, is the second
    // character of the name.
    row.Name1251.push_back(static_cast<char>(reply[1]));
    row.Name1251.push_back(static_cast<char>(reply[0]));
    for (int i = 2; i < GradeReplyNameLength; ++i)
        row.Name1251.push_back(static_cast<char>(reply[i]));
    row.A = ReplyCoefficient(reply + 16);
    row.B = ReplyCoefficient(reply + 20);
    row.C = ReplyCoefficient(reply + 24);
    return row;
}
