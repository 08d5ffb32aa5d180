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

        const DWORD wanted = std::min<DWORD>(status.cbInQue, RxBufferSize);
        DWORD read = 0;
        ReadFile(port_, reply.data(), wanted, &read, &overlapped);
        if (!GetOverlappedResult(port_, &overlapped, &read, 1)) {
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
