#include "link/PortPresence.h"

#include "platform/WinSerial.h"

bool MeansPortGone(DWORD error)
{
    return error == ERROR_DEVICE_REMOVED || error == ERROR_INVALID_HANDLE;
}

bool PortKnownGone(HANDLE port)
{
    // A purge of nothing only checks that the port is usable.
    return !PurgeComm(port, 0) && MeansPortGone(GetLastError());
}
