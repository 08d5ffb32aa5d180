#pragma once
// The DTR and RTS switches of the port-settings panel. The port opens with
// both lines low and both boxes unticked, so boxes and lines agree until a
// box is clicked.
#include "link/SerialLink.h"
#include "platform/WinTypes.h"

// The escape function that raises (ticked) or lowers a line.
DWORD DtrFunction(bool ticked);
DWORD RtsFunction(bool ticked);

// Switches the line on the open port. On a closed port the call fails and
// nothing is reported: there is nothing to switch.
void SwitchDtr(const SerialLink& link, bool ticked);
void SwitchRts(const SerialLink& link, bool ticked);
