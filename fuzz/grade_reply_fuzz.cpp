// A grade reply: any 28 bytes give an end marker or a name and three
// coefficients, which the grid shows as text; those that are numbers (the
// reply's floats may also be infinite or not a number) read back.
#include "platform/Cp1251.h"
#include "platform/NumberText.h"
#include "protocol/Frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, 28> reply{};
    std::copy_n(data, std::min(size, reply.size()), reply.begin());
    const GradeReply read = ReadGradeReply(reply.data());
    if (read.EndMarker)
        return 0;
    if (read.Name1251.size() != 16 || Cp1251ToText(read.Name1251).size() != 16)
        std::abort();
    for (const float coefficient : {read.A, read.B, read.C}) {
        const std::string text = FormatFloat("#0.0##", coefficient);
        double back = 0;
        if (std::isfinite(coefficient) && !TryStrToFloat(text, back))
            std::abort();
    }
    return 0;
}
