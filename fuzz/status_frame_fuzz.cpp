// A status frame is never rejected: any 32 bytes become indicator texts.
#include "protocol/StatusDisplay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, 32> frame{};
    std::copy_n(data, std::min(size, frame.size()), frame.begin());
    const StatusTexts texts = FormatStatusFrame(frame.data());
    // Every indicator gets a number; the access code is a 16-bit field.
    for (const QString* text : {&texts.CoefA, &texts.Temper, &texts.U1, &texts.U2, &texts.Dt, &texts.K})
        if (text->isEmpty())
            std::abort();
    if (texts.AccessCode < 0 || texts.AccessCode > 65535 || !texts.Wl.startsWith(QStringLiteral("W = ")))
        std::abort();
    return 0;
}
