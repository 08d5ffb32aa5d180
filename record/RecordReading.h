#pragma once
// One reading of a record: when it came (UTC and the local offset then, so a
// record read back shows the times it was taken at, whatever the zone is
// now) and the values of the status frame it came in.
#include "protocol/StatusReadings.h"

#include <QDateTime>

#include <cstdint>

struct RecordTime {
    std::int64_t UtcMs = 0;
    std::int32_t UtcOffsetSeconds = 0; // of local time then, east positive

    static RecordTime Now();
    // The instant with the offset the system's local zone had at it.
    static RecordTime AtUtcMs(std::int64_t utcMs);
    // With its own offset.
    QDateTime Local() const;
    // ISO 8601 local time with its offset and milliseconds:
    // "2027-01-03T20:15:30.500+03:00".
    QString LocalText() const;

    friend bool operator==(const RecordTime&, const RecordTime&) = default;
};

// 64 bytes: 57,600 readings (8 hours at 2 a second) hold 3.7 MB.
struct RecordReading {
    RecordTime Time;
    double W = 0, Temperature = 0;
    int Grade = 0;
    double A = 0, B = 0, C = 0;

    friend bool operator==(const RecordReading&, const RecordReading&) = default;
};
static_assert(sizeof(RecordReading) <= 64, "a long record holds tens of thousands");

// The reading of a status frame that came at `time`.
RecordReading RecordReadingOf(StatusBytes frame, RecordTime time);
