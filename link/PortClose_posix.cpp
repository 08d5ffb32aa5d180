#include "link/PortClose.h"

#include "platform/WinSerial.h"

void ClosePort(HANDLE port, const std::vector<std::weak_ptr<TThread>>&)
{
    // Our layer lets the output leave before it puts the old settings back.
    CloseHandle(port);
}
