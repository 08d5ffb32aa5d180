#include "link/SendFrame.h"

#include "state/SharedState.h"
#include "link/WriteThread.h"
#include "platform/WinSerial.h"

#include <algorithm>
#include <span>

void SendFrame(const std::uint8_t* source, int count)
{
    count = std::clamp(count, 0, TxBufferSize);
    SharedState.TxBuffer.fill(0);
    PurgeComm(SharedState.PortHandle, PURGE_TXCLEAR);
    PurgeComm(SharedState.PortHandle, PURGE_RXCLEAR);
    std::copy_n(source, count, SharedState.TxBuffer.begin());
    SharedState.TxLength = count;
    SharedState.WriteWorker = TThread::Start<WriteThread>(
        SharedState.PortHandle, std::span(SharedState.TxBuffer.data(), static_cast<std::size_t>(count)));
}
