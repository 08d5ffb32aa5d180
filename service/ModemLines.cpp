/*
 * Maps a tick to the set or clear code of one modem line and passes it to EscapeCommFunction on
 * the link's handle.
 */
#include "service/ModemLines.h"

#include "platform/WinSerial.h"

DWORD DtrFunction(bool ticked)
{
    return ticked ? SETDTR : CLRDTR;
}

DWORD RtsFunction(bool ticked)
{
    return ticked ? SETRTS : CLRRTS;
}

void SwitchDtr(const SerialLink& link, bool ticked)
{
    EscapeCommFunction(link.Handle(), DtrFunction(ticked));
}

void SwitchRts(const SerialLink& link, bool ticked)
{
    EscapeCommFunction(link.Handle(), RtsFunction(ticked));
}
