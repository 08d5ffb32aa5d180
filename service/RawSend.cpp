/*
 * Converts typed text into a zero-filled buffer and hands that to the link's raw send.
 */
#include "service/RawSend.h"

#include "link/SerialLink.h"
#include "platform/Cp1251.h"

#include <algorithm>
#include <span>

void FillRawSendBuffer(std::array<std::uint8_t, TxBufferSize>& buffer, const QString& text)
{
    buffer.fill(0);
    const std::string bytes = TextToCp1251(text.left(RawTextMaxLength));
    // The limit in bytes keeps the last buffer byte at the zero from fill().
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), RawTextMaxLength), buffer.begin());
}

void SendRawText(SerialLink& link, const QString& text)
{
    std::array<std::uint8_t, TxBufferSize> buffer{};
    FillRawSendBuffer(buffer, text);
    link.SendRaw(buffer);
}
