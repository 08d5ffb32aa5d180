#include "protocol/ValueRanges.h"

#include <charconv>

namespace {

std::string BoundText(double bound, int decimals)
{
    // Whatever the locale: '.' is the separator of every number shown.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, bound, std::chars_format::fixed, decimals);
    return std::string(text, end.ptr);
}

} // namespace

std::string LowestText(ValueKind kind)
{
    return BoundText(RangeOf(kind).Lowest, RangeOf(kind).Decimals);
}

std::string HighestText(ValueKind kind)
{
    return BoundText(RangeOf(kind).Highest, RangeOf(kind).Decimals);
}
