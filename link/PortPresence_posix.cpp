#include "link/PortPresence.h"

#include "platform/WinSerial.h"

#include <QFileInfo>

bool MeansPortGone(DWORD error)
{
    return error == ERROR_DEVICE_REMOVED || error == ERROR_INVALID_HANDLE;
}

bool PortKnownGone(HANDLE port)
{
    // A purge of nothing only checks that the port is usable.
    return !PurgeComm(port, 0) && MeansPortGone(GetLastError());
}

QString SystemPortName(const QString& portName)
{
    return portName;
}

bool PortNamePresent(const QString& portName)
{
    return QFileInfo::exists(portName);
}

QString PortNameFolder(const QString& portName)
{
    // A device comes back as a new entry in its folder: a node, or a link to one.
    return QFileInfo(portName).absolutePath();
}
