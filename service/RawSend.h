#pragma once
// The raw send of the raw-transfer panel: a typed text goes on the line as
// code page 1251 bytes, outside the exchange. It takes the length of the
// last frame the link sent (34, or 43 after a grade row): the text padded
// with zero bytes to that length, or its first that many bytes.
#include "link/SerialLink.h"
#include "protocol/FrameConstants.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr int RawTextMaxLength = TxBufferSize - 1; // and its closing zero byte

// Clears all of `buffer`, then writes the text's first 254 characters as
// code page 1251 bytes from offset 0, followed by a zero byte. A character
// the code page lacks goes as '?'.
void FillRawSendBuffer(std::array<std::uint8_t, TxBufferSize>& buffer, const QString& text);

// User-interface thread only. Sends the filled buffer as the link's raw
// send: as many bytes as the frame sent last had. The outcome comes back like
// that of any send.
void SendRawText(SerialLink& link, const QString& text);
