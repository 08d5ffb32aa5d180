/*
 * Judges a reply by its length, then by its decoded values: status readings against the table of
 * ranges and each other, a grade row's coefficients against what a triple can carry.
 */
#include "protocol/ReplyPlausibility.h"

#include "protocol/Frames.h"

#include <cmath>

bool StatusFramePlausible(StatusBytes frame)
{
    for (const PlausibleRange& range : StatusPlausibility) {
        const double value = ReadingValue(frame, range.Id);
        // Negated so that a NaN, which fails both comparisons, is refused too.
        if (!(value >= range.Lowest && value <= range.Highest))
            return false;
    }
    // Counted from one, as the count is.
    return ReadingValue(frame, Reading::GradeNumber) <= ReadingValue(frame, Reading::GradeCount);
}

bool GradeReplyPlausible(std::span<const std::uint8_t, GradeReplyLength> reply)
{
    const GradeReply row = ReadGradeReply(reply.data());
    // The end marker carries no coefficients, so none are checked.
    if (row.EndMarker)
        return true;
    // Half a thousandth of slack for the single-precision rounding.
    const auto carried = [](float value) { return std::isfinite(value) && value >= -10.0005f && value <= 20.0005f; };
    return carried(row.A) && carried(row.B) && carried(row.C);
}

bool ReplyPlausible(std::span<const std::uint8_t> reply)
{
    // The size must match before first<>(): taking 32 bytes from a shorter span is undefined.
    if (reply.size() == StatusFrameLength)
        return StatusFramePlausible(reply.first<StatusFrameLength>());
    if (reply.size() == GradeReplyLength)
        return GradeReplyPlausible(reply.first<GradeReplyLength>());
    return false;
}
