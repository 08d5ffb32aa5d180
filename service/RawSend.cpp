#include "service/RawSend.h"

#include "link/WriteThread.h"
#include "platform/Cp1251.h"
#include "platform/WinSerial.h"
#include "state/SharedState.h"

#include <algorithm>
#include <span>

void FillRawSendBuffer(std::array<std::uint8_t, TxBufferSize>& buffer, const QString& text)
{
    buffer.fill(0);
    const std::string bytes = TextToCp1251(text.left(RawTextMaxLength));
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), RawTextMaxLength), buffer.begin());
}

void SendRawText(const QString& text)
{
    FillRawSendBuffer(SharedState.TxBuffer, text);
    PurgeComm(SharedState.PortHandle, PURGE_TXCLEAR);
    const auto length = static_cast<std::size_t>(std::clamp(SharedState.TxLength, 0, TxBufferSize));
    SharedState.WriteWorker =
        TThread::Start<WriteThread>(SharedState.PortHandle, std::span(SharedState.TxBuffer.data(), length));
}
