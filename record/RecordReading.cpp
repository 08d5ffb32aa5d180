/*
 * Stamps instants with the local offset in force at them and copies a status frame's values into a
 * reading.
 */
#include "record/RecordReading.h"

RecordTime RecordTime::Now()
{
    return AtUtcMs(QDateTime::currentMSecsSinceEpoch());
}

RecordTime RecordTime::AtUtcMs(std::int64_t utcMs)
{
    // The offset belongs to the instant, not to the present: a summer instant looked up in winter
    // still gets the summer offset where the zone has one.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
    return {utcMs, local.offsetFromUtc()};
}

QDateTime RecordTime::Local() const
{
    return QDateTime::fromMSecsSinceEpoch(UtcMs, Qt::OffsetFromUTC, UtcOffsetSeconds);
}

QString RecordTime::LocalText() const
{
    return Local().toString(Qt::ISODateWithMs);
}

RecordReading RecordReadingOf(StatusBytes frame, RecordTime time)
{
    // The cast to int drops any fraction of the grade number.
    return {.Time = time,
            .W = ReadingValue(frame, Reading::W),
            .Temperature = ReadingValue(frame, Reading::Temperature),
            .Grade = static_cast<int>(ReadingValue(frame, Reading::GradeNumber)),
            .A = ReadingValue(frame, Reading::A),
            .B = ReadingValue(frame, Reading::B),
            .C = ReadingValue(frame, Reading::C)};
}
