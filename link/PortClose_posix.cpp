#include "link/PortClose.h"

#include "platform/WinSerial.h"

void ClosePort(HANDLE port, const std::vector<std::weak_ptr<TThread>>& workers)
{
    for (const std::weak_ptr<TThread>& weak : workers)
        if (const auto worker = weak.lock())
            worker->Terminate();
    CloseHandle(port);
}
