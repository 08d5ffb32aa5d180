#include "link/ReadThread.h"

#include "link/EventHandle.h"
#include "link/HandOverRoutines.h"
#include "link/PortPresence.h"
#include "platform/WinSerial.h"
#include "state/SharedState.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// A read that fails as it starts has not touched the record, which still
// holds the outcome of the serial-event wait: it is a failed read, not one
// to ask the record about.
bool ReadQueued(HANDLE port, OVERLAPPED& record, std::uint8_t* buffer, DWORD wanted, DWORD& read)
{
    if (!ReadFile(port, buffer, wanted, &read, &record) && GetLastError() != ERROR_IO_PENDING)
        return false;
    return GetOverlappedResult(port, &record, &read, 1) != 0;
}

} // namespace

void ReadThread::Execute()
{
    const EventHandle event;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    SetCommMask(port_, EV_RXCHAR);

    std::array<std::uint8_t, RxBufferSize> reply{};
    // Written when a pending wait ends, which may be passes after it started.
    DWORD events = 0;
    bool waiting = false;
    // Bytes of a reply not yet whole are queued.
    bool partReply = false;
    while (!Terminated()) {
        if (!waiting) {
            if (!WaitCommEvent(port_, &events, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
                if (MeansPortGone(GetLastError()))
                    break;
                continue;
            }
            waiting = true;
        }
        const DWORD waited = WaitForSingleObject(overlapped.hEvent, partReply ? BrokenReplySilence : INFINITE);
        if (waited == WAIT_TIMEOUT) {
            // The wait goes on; what came before the silence is no reply.
            partReply = false;
            if (!PurgeComm(port_, PURGE_RXCLEAR) && MeansPortGone(GetLastError()))
                break;
            continue;
        }
        waiting = false;
        if (waited != WAIT_OBJECT_0)
            continue;
        DWORD transferred = 0;
        if (!GetOverlappedResult(port_, &overlapped, &transferred, 1)) {
            if (MeansPortGone(GetLastError()))
                break;
            continue;
        }
        if ((events & EV_RXCHAR) == 0)
            continue;

        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port_, &errors, &status)) {
            if (MeansPortGone(GetLastError()))
                break;
            continue;
        }
        if (status.cbInQue < SharedState.ExpectedReplyLength.load()) {
            partReply = status.cbInQue > 0;
            continue;
        }
        partReply = false;
        QueueCounted();

        const DWORD wanted = std::min<DWORD>(status.cbInQue, RxBufferSize);
        DWORD read = 0;
        if (!ReadQueued(port_, overlapped, reply.data(), wanted, read)) {
            if (MeansPortGone(GetLastError()))
                break;
            continue;
        }
        // The reply goes with its own copy, so the worker waits for the next
        // one at once rather than for the decoder.
        Queue([reply, read] {
            std::copy_n(reply.begin(), std::min<DWORD>(read, RxBufferSize), SharedState.RxBuffer.begin());
            if (LinkHandOvers.HandleReply) // else the window has gone meanwhile
                LinkHandOvers.HandleReply();
        });
    }
}
