#include "service/ModemLines.h"

#include "platform/WinSerial.h"
#include "state/SharedState.h"

DWORD DtrFunction(bool ticked)
{
    return ticked ? SETDTR : CLRDTR;
}

DWORD RtsFunction(bool ticked)
{
    return ticked ? SETRTS : CLRRTS;
}

void SwitchDtr(bool ticked)
{
    EscapeCommFunction(SharedState.PortHandle, DtrFunction(ticked));
}

void SwitchRts(bool ticked)
{
    EscapeCommFunction(SharedState.PortHandle, RtsFunction(ticked));
}
