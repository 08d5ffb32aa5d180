#include "link/ReadThread.h"

#include "state/SharedState.h"
#include "link/EventHandle.h"
#include "link/HandOverRoutines.h"
#include "platform/WinSerial.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// A port that has been closed under the worker or whose device has vanished
// will never report a character again: waiting on it would only spin.
bool PortIsGone(DWORD error)
{
    return error == ERROR_DEVICE_REMOVED || error == ERROR_INVALID_HANDLE;
}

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
    while (!Terminated()) {
        DWORD events = 0;
        if (!WaitCommEvent(port_, &events, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
            if (PortIsGone(GetLastError()))
                break;
            continue;
        }
        if (WaitForSingleObject(overlapped.hEvent, INFINITE) != WAIT_OBJECT_0)
            continue;
        DWORD transferred = 0;
        if (!GetOverlappedResult(port_, &overlapped, &transferred, 1)) {
            if (PortIsGone(GetLastError()))
                break;
            continue;
        }
        if ((events & EV_RXCHAR) == 0)
            continue;

        DWORD errors = 0;
        COMSTAT status{};
        ClearCommError(port_, &errors, &status);
        if (status.cbInQue < SharedState.ExpectedReplyLength.load())
            continue;

        QueueCounted();

        const DWORD wanted = std::min<DWORD>(status.cbInQue, RxBufferSize);
        DWORD read = 0;
        if (!ReadQueued(port_, overlapped, reply.data(), wanted, read)) {
            if (PortIsGone(GetLastError()))
                break;
            continue;
        }
        Synchronize([&] {
            std::copy_n(reply.begin(), std::min<DWORD>(read, RxBufferSize), SharedState.RxBuffer.begin());
            LinkHandOvers.HandleReply();
        });
    }
}
