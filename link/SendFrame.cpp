/*
 * Numbers one frame, empties the port's queues and hands the bytes to a WriteThread, or reports
 * the failure at once when the port is gone, all through the fields of SharedState.
 */
#include "link/SendFrame.h"

#include "state/SharedState.h"
#include "link/HandOverRoutines.h"
#include "link/PortPresence.h"
#include "link/WriteThread.h"
#include "platform/WinSerial.h"

#include <algorithm>
#include <span>

std::uint64_t SendFrame(const std::uint8_t* source, int count)
{
    const std::uint64_t sequence = ++SharedState.FrameSequence;
    // A negative count becomes 0 and one above TxBufferSize is cut to it.
    count = std::clamp(count, 0, TxBufferSize);
    SharedState.TxBuffer.fill(0);
    // The error is read before the next purge, which could replace it.
    const bool portGone = !PurgeComm(SharedState.PortHandle, PURGE_TXCLEAR) && MeansPortGone(GetLastError());
    PurgeComm(SharedState.PortHandle, PURGE_RXCLEAR);
    std::copy_n(source, count, SharedState.TxBuffer.begin());
    SharedState.TxLength = count;
    if (portGone) {
        // Its write could only fail: the failure is shown at once, without a
        // worker.
        SharedState.WriteWorker.reset();
        SharedState.TxOk = 0;
        SharedState.TxSequence = sequence;
        if (LinkHandOvers.ShowSendResult)
            LinkHandOvers.ShowSendResult();
        return sequence;
    }
    // ExpectedReplyLength is read once here, so a later change does not affect this frame.
    SharedState.WriteWorker = TThread::Start<WriteThread>(
        SharedState.PortHandle, std::span(SharedState.TxBuffer.data(), static_cast<std::size_t>(count)),
        FrameAnswer{SharedState.Replies, sequence, SharedState.ExpectedReplyLength.load()});
    return sequence;
}
