/*
 * Closes at once, without waiting for the workers.
 */
#include "link/PortClose.h"

#include "platform/WinSerial.h"

void ClosePort(HANDLE port, const std::vector<std::weak_ptr<TThread>>&)
{
    CloseHandle(port);
}
