/*
 * Puts grade-table frames into words for the log. The frame's length is checked against its code
 * first, then the code picks the wording, with names converted to UTF-8 and coefficients unscaled
 * on the way.
 */
#include "sim/GradeFrameText.h"

#include "sim/InstrumentFrames.h"

#include <cstdio>

namespace sim {

namespace {

// Handles codes up to 0x7FF, which need at most two bytes: 0x410 becomes 0xD0 0x90. The numero
// sign needs three, so NameText appends it ready-made.
void AppendUtf8(std::string& text, unsigned code)
{
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
        return;
    }
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// Code page 1251 as far as names need it: ASCII, the Cyrillic alphabet,
// Ё, ё and №.
std::string NameText(std::span<const std::uint8_t> name)
{
    std::string text;
    for (const std::uint8_t byte : name) {
        // A backslash is left to the escape branch and appears as \x5C, so it cannot be mistaken
        // for the start of an escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            AppendUtf8(text, byte);
        else if (byte >= 0xC0)
            AppendUtf8(text, 0x410 + (byte - 0xC0));
        else if (byte == 0xA8)
            AppendUtf8(text, 0x401);
        else if (byte == 0xB8)
            AppendUtf8(text, 0x451);
        else if (byte == 0xB9)
            text += "\xE2\x84\x96";
        else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

std::string Coefficient(std::uint16_t scaled)
{
    char text[16];
    // 10420 gives "0.420" and 0 gives "-10.000"; the subtraction is done in int, so it can go
    // negative.
    std::snprintf(text, sizeof text, "%.3f", (scaled - 10000) / 1000.0);
    return text;
}

} // namespace

std::optional<std::string> DescribeGradeFrame(std::span<const std::uint8_t> frame)
{
    // The empty test must come first, because the length is looked up from frame[0].
    if (frame.empty() || frame.size() != FrameLength(frame[0]))
        return std::nullopt;
    switch (frame[0]) {
    case CodeGradeRow: {
        const UploadedRow row = DecodeGradeRow(frame.first<GradeRowFrameBytes>());
        return "grade row " + std::to_string(row.Index) + ": name '" + NameText(row.Name) + "' A " +
               Coefficient(row.A) + " B " + Coefficient(row.B) + " C " + Coefficient(row.C);
    }
    case CodeGradeEnd:
        return "end of upload: " + std::to_string(frame[1]) + " row(s)";
    case CodeGradeRead:
        return "row request " + std::to_string(frame[1]);
    default:
        return std::nullopt;
    }
}

} // namespace sim
