#pragma once
// Whether a port is known to be gone: closed under us, never opened, or its
// device vanished (an adapter unplugged, the far end of a terminal hung up).
// Such a port never carries a byte again until it is opened anew. And where a
// device shows up under the name the user gave. One file per system.
#include "platform/WinTypes.h"

#include <QString>

// An error a serial call reported on a port that is gone.
bool MeansPortGone(DWORD error);

// Asks the serial layer without touching the port's queues or settings.
bool PortKnownGone(HANDLE port);

// The name the system opens for the port the user named: on Windows "COM10"
// and above only open as "\\.\COM10", so every COM name gets that prefix.
QString SystemPortName(const QString& portName);

// Whether a device is there under the name now.
bool PortNamePresent(const QString& portName);

// The folder whose change tells that a device came back under the name;
// empty when there is none to watch and the name is looked for once a second.
QString PortNameFolder(const QString& portName);
