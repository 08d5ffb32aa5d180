// Numbers as text: any text parses or is refused, and what parses formats
// into text that parses again.
#include "platform/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int whole = 0;
    if (TryStrToInt(text, whole) && StrToIntDef(text, whole + 1) != whole)
        std::abort();
    double value = 0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value))
        return 0;
    for (const char* pattern : {"#0.0##", "#####0", "###0.0", "#####0.00", "###0.000"}) {
        double back = 0;
        if (!TryStrToFloat(FormatFloat(pattern, value), back))
            std::abort();
    }
    return 0;
}
