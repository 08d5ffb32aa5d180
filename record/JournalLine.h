#pragma once
// The journal's text: UTF-8, one line per event, fields split by tabs, each
// line ended by '\n'. After a first line naming the format:
//
//   vlagomer-record-journal 1
//   begin    UTC-ms  offset-s  operator  sample
//   reading  UTC-ms  offset-s  W  temperature  grade  A  B  C
//   gap      UTC-ms  offset-s
//   sample   UTC-ms  offset-s  name
//   end      UTC-ms  offset-s
//
// Numbers are written so they read back exactly (shortest round trip, '.').
// In names a backslash is "\\" and a byte below 0x20 or 0x7F is "\xHH", so
// a name never splits a field or a line.
#include "record/RecordReading.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view JournalFirstLine = "vlagomer-record-journal 1";
// A longer name is cut (at a character's start) before it is recorded.
inline constexpr std::size_t JournalMaxNameBytes = 256;
// Longer than any line written: a journal with a longer one is no journal.
inline constexpr std::size_t JournalMaxLineBytes = 4096;

struct JournalEvent {
    enum class Kind { Begin, Reading, Gap, Sample, End };
    Kind What = Kind::Reading;
    RecordTime Time;        // Reading: Reading.Time
    RecordReading Reading{}; // Reading
    std::string Operator{};  // Begin
    std::string Name{};      // Begin, Sample: the sample's
};

// The line, with its '\n'.
std::string JournalLine(const JournalEvent& event);
// A line without its '\n'; nullopt when it is no event (a field missing or
// extra, a number that does not read or lies beyond what an instrument and
// a clock can give, a name too long or wrongly escaped).
std::optional<JournalEvent> ParseJournalLine(std::string_view line);
// The name as it is recorded: at most JournalMaxNameBytes of UTF-8.
std::string JournalName(std::string name);
