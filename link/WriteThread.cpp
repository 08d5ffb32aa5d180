#include "link/WriteThread.h"

#include "link/EventHandle.h"
#include "link/HandOverRoutines.h"
#include "platform/WinSerial.h"
#include "state/SharedState.h"

#include <algorithm>

WriteThread::WriteThread(HANDLE port, std::span<const std::uint8_t> bytes)
    : port_(port), length_(static_cast<DWORD>(std::min<std::size_t>(bytes.size(), TxBufferSize)))
{
    std::copy_n(bytes.begin(), length_, bytes_.begin());
}

void WriteThread::Execute()
{
    const EventHandle event;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    DWORD written = 0;
    const bool started = WriteFile(port_, bytes_.data(), length_, &written, &overlapped)
                         || GetLastError() == ERROR_IO_PENDING;
    const bool ok = started && WaitForSingleObject(overlapped.hEvent, INFINITE) == WAIT_OBJECT_0
                    && GetOverlappedResult(port_, &overlapped, &written, 1);
    Synchronize([ok] {
        SharedState.TxOk = ok ? 1 : 0;
        LinkHandOvers.ShowSendResult();
    });
}
