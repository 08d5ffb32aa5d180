// Code page 1251: every byte string comes back unchanged through text, and
// any text converts, with '?' for what the code page cannot hold.
#include "platform/Cp1251.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = Cp1251ToText(bytes);
    bool lossy = true;
    if (TextToCp1251(text, &lossy) != bytes || lossy)
        std::abort();

    const QString anyText = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string converted = TextToCp1251(anyText, &lossy);
    if (!lossy && Cp1251ToText(converted) != anyText)
        std::abort();
    return 0;
}
