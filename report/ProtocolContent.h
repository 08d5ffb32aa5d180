#pragma once
// What a protocol says beside the record itself: its number, when and by
// what it was made, and what the user typed for the comparison.
#include "record/SampleComparison.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

struct ProtocolContent {
    QString Number;  // NextProtocolNumber
    QDateTime Made;  // local time
    QString Program; // name and version, "vlagomer 0.1.0"
    // The process meter's reading of each sample, in the record's order, as
    // typed; a sample past the end or with an empty text has none.
    std::vector<std::string> ProcessReadings;
    std::string PermittedError; // as typed, %
    SettledSample Settled;
    // What the record's journal told of itself when it was read back: it had
    // no end (the program was cut off), and lines it lost to a power cut.
    bool Unfinished = false;
    std::size_t LostLines = 0;
};
