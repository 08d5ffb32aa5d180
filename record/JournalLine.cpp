/*
 * Turns journal events into text lines and back. JournalLine writes the kind, the time and then
 * the kind's own fields, each after a tab; ParseJournalLine splits at the tabs, checks the kind
 * and the field count, and reads the fields in the same order, so a change to one needs the same
 * change in the other. The Read helpers report a bad field as false, which becomes nullopt.
 * JournalLine does not shorten names: they must go through JournalName first, or ReadName may
 * refuse the line.
 */
#include "record/JournalLine.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Indexed by the value of JournalEvent::Kind, as is FieldCounts, so both must keep the order of
// that enum.
constexpr std::array<std::string_view, 5> KindNames{"begin", "reading", "gap", "sample", "end"};
// Field counts after the kind, by kind.
constexpr std::array<std::size_t, 5> FieldCounts{4, 8, 2, 3, 2};

// Year 1970 to 9999, and the offsets time zones have.
constexpr std::int64_t MaxUtcMs = 253402300799999;
// 14 hours either way, or 50400 seconds.
constexpr std::int32_t MaxOffsetSeconds = 14 * 3600;
// Beyond any reading of the instrument: W in percent, kelvin, coefficients.
constexpr double MaxMagnitude = 1e6;

void AppendNumber(std::string& line, double value)
{
    // The shortest round-trip form of a double takes at most 24 characters, such as
    // -1.2345678901234567e-300, so to_chars has room. It ignores the locale, so the decimal point
    // stays a point.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    line.push_back('\t');
    line.append(buffer.data(), result.ptr);
}

void AppendInteger(std::string& line, std::int64_t value)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    line.push_back('\t');
    line.append(buffer.data(), result.ptr);
}

void AppendName(std::string& line, std::string_view name)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    line.push_back('\t');
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            line.append("\\\\");
        } else if (byte < 0x20 || byte == 0x7F) {
            // A tab, byte 9, becomes \x09. Bytes from 0x80 up fall to the last branch and pass
            // unchanged, so UTF-8 text stays readable.
            line.append("\\x");
            line.push_back(Hex[byte >> 4]);
            line.push_back(Hex[byte & 0xF]);
        } else {
            line.push_back(c);
        }
    }
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value)
{
    if (text.empty() || text.front() == '+')
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be used up: from_chars stops at the x of 12x and reports success, and
    // only the pointer test refuses it.
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool ReadValue(std::string_view text, double& value)
{
    // from_chars also accepts inf and nan, which isfinite turns away.
    return ReadNumber(text, value) && std::isfinite(value) && std::fabs(value) <= MaxMagnitude;
}

bool ReadTime(std::string_view ms, std::string_view offset, RecordTime& time)
{
    return ReadNumber(ms, time.UtcMs) && time.UtcMs >= 0 && time.UtcMs <= MaxUtcMs
           && ReadNumber(offset, time.UtcOffsetSeconds) && time.UtcOffsetSeconds >= -MaxOffsetSeconds
           && time.UtcOffsetSeconds <= MaxOffsetSeconds;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadName(std::string_view text, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            name.push_back('\\');
            i += 1;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            // The digits 0 and A give 0 * 16 + 10, a newline.
            name.push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
            i += 3;
        } else {
            return false;
        }
    }
    // The limit is on the decoded name, since escapes can make its text up to four times as long.
    return name.size() <= JournalMaxNameBytes;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    // The views point into the bytes of line and last only as long as those do. Even an empty line
    // gives one empty field, so fields[0] exists.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        // A reading has 9 fields with its kind. Stopping at 10 is enough to show that there are
        // too many, however many tabs follow.
        if (tab == std::string_view::npos || fields.size() > 9)
            return fields;
        start = tab + 1;
    }
}

} // namespace

std::string JournalLine(const JournalEvent& event)
{
    std::string line(KindNames[static_cast<std::size_t>(event.What)]);
    const RecordTime time = event.What == JournalEvent::Kind::Reading ? event.Reading.Time : event.Time;
    AppendInteger(line, time.UtcMs);
    AppendInteger(line, time.UtcOffsetSeconds);
    switch (event.What) {
    case JournalEvent::Kind::Begin:
        AppendName(line, event.Operator);
        AppendName(line, event.Name);
        break;
    case JournalEvent::Kind::Reading:
        AppendNumber(line, event.Reading.W);
        AppendNumber(line, event.Reading.Temperature);
        AppendInteger(line, event.Reading.Grade);
        AppendNumber(line, event.Reading.A);
        AppendNumber(line, event.Reading.B);
        AppendNumber(line, event.Reading.C);
        break;
    case JournalEvent::Kind::Sample:
        AppendName(line, event.Name);
        break;
    case JournalEvent::Kind::Gap:
    case JournalEvent::Kind::End:
        break;
    }
    line.push_back('\n');
    return line;
}

std::optional<JournalEvent> ParseJournalLine(std::string_view line)
{
    if (line.size() > JournalMaxLineBytes)
        return std::nullopt;
    const std::vector<std::string_view> fields = Fields(line);
    std::size_t kind = 0;
    while (kind < KindNames.size() && KindNames[kind] != fields[0])
        ++kind;
    // Must come before the indexing below: once the count matches the kind, the fields read for
    // that kind exist.
    if (kind == KindNames.size() || fields.size() != FieldCounts[kind] + 1)
        return std::nullopt;

    JournalEvent event;
    event.What = static_cast<JournalEvent::Kind>(kind);
    if (!ReadTime(fields[1], fields[2], event.Time))
        return std::nullopt;
    bool ok = true;
    switch (event.What) {
    case JournalEvent::Kind::Begin:
        ok = ReadName(fields[3], event.Operator) && ReadName(fields[4], event.Name);
        break;
    case JournalEvent::Kind::Reading: {
        RecordReading& r = event.Reading;
        r.Time = event.Time;
        ok = ReadValue(fields[3], r.W) && ReadValue(fields[4], r.Temperature) && ReadNumber(fields[5], r.Grade)
             && r.Grade >= 0 && r.Grade <= 255 && ReadValue(fields[6], r.A) && ReadValue(fields[7], r.B)
             && ReadValue(fields[8], r.C);
        break;
    }
    case JournalEvent::Kind::Sample:
        ok = ReadName(fields[3], event.Name);
        break;
    case JournalEvent::Kind::Gap:
    case JournalEvent::Kind::End:
        break;
    }
    if (!ok)
        return std::nullopt;
    return event;
}

std::string JournalName(std::string name)
{
    if (name.size() <= JournalMaxNameBytes)
        return name;
    // name[end] is the first byte that would be dropped. If a two-byte character lies at 255 and
    // 256, byte 256 is a continuation byte, so end goes back to 255 and the whole character is
    // left out.
    std::size_t end = JournalMaxNameBytes;
    // Back to the first byte of a UTF-8 character.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}
