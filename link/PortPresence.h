#pragma once
// Whether a port is known to be gone: closed under us, never opened, or its
// device vanished (an adapter unplugged, the far end of a terminal hung up).
// Such a port never carries a byte again until it is opened anew.
#include "platform/WinTypes.h"

// An error a serial call reported on a port that is gone.
bool MeansPortGone(DWORD error);

// Asks the serial layer without touching the port's queues or settings.
bool PortKnownGone(HANDLE port);
