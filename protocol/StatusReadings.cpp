/*
 * Reads, converts, formats and writes status fields by the rows of StatusReadings. RawReading
 * fetches the number, ReadingValue turns it into the quantity by the row's derivation, and the two
 * text functions differ only in the pattern they apply. PutRawReading is the reverse of RawReading
 * and uses the same offsets and byte orders, so both ends of the line stay in step.
 */
#include "protocol/StatusReadings.h"

#include "platform/NumberText.h"

std::uint16_t RawReading(StatusBytes frame, Reading reading)
{
    const ReadingRow& row = RowOf(reading);
    // A computed reading has no field; its offset of -1 must not reach the index below.
    if (row.Offset < 0)
        return 0;
    const auto at = static_cast<std::size_t>(row.Offset);
    switch (row.Order) {
    case ByteOrder::OneByte:
        return frame[at];
    case ByteOrder::HighFirst:
        return static_cast<std::uint16_t>(frame[at] << 8 | frame[at + 1]);
    case ByteOrder::LowFirst:
        break;
    }
    return static_cast<std::uint16_t>(frame[at] | frame[at + 1] << 8);
}

double ReadingValue(StatusBytes frame, Reading reading)
{
    const ReadingRow& row = RowOf(reading);
    const double raw = RawReading(frame, reading);
    switch (row.How) {
    case Derivation::Scaled:
        return Unscaled(row.Kind, raw);
    case Derivation::CountedFromZero:
        return raw + 1;
    case Derivation::Temperature:
        // The recursion ends after one step, because Against names Dt, a plainly scaled reading. A
        // row that led back to itself would never return.
        return raw * 415.0 / 65536.0 - 273.0 + ReadingValue(frame, row.Against);
    case Derivation::AboveZeroLevel:
        break;
    }
    // Both levels are taken raw, before any scaling.
    const std::uint16_t level = RawReading(frame, row.Of);
    const std::uint16_t zero = RawReading(frame, row.Against);
    if (level <= zero)
        return 1.0;
    return double(level - zero) * 2500.0 / 65535.0;
}

std::string ReadingText(StatusBytes frame, Reading reading)
{
    return FormatFloat(RowOf(reading).Pattern, ReadingValue(frame, reading));
}

std::string ColumnText(StatusBytes frame, Reading reading)
{
    return FormatFloat(RowOf(reading).Column.Pattern, ReadingValue(frame, reading));
}

void PutRawReading(StatusFrameBytes& frame, Reading reading, std::uint16_t raw)
{
    const ReadingRow& row = RowOf(reading);
    if (row.Offset < 0)
        return;
    const auto at = static_cast<std::size_t>(row.Offset);
    const auto low = static_cast<std::uint8_t>(raw & 0xFF);
    const auto high = static_cast<std::uint8_t>(raw >> 8);
    switch (row.Order) {
    case ByteOrder::OneByte:
        // Only the low eight bits fit a one-byte field: 300 would be stored as 44.
        frame[at] = low;
        return;
    case ByteOrder::HighFirst:
        frame[at] = high;
        frame[at + 1] = low;
        return;
    case ByteOrder::LowFirst:
        frame[at] = low;
        frame[at + 1] = high;
        return;
    }
}
