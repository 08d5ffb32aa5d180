#pragma once
// Opening, configuring and closing the serial port to the instrument.
#include "platform/WinSerial.h"

#include <QString>

// Opens the named port (the name goes to the system unchanged), sets 9600 8N1
// without handshake, DTR and RTS low, no time-outs, empties its input and
// starts its receive worker. Both this and ClosePort forget the instrument:
// its access code, whether a status frame has come, a staged command, and
// the replies still on their way. PortOpenOk and PortHandle tell the outcome; on
// failure the message for status panel 0 is returned, else an empty text.
QString OpenPort(const QString& portName);

// The line this program speaks: 9600 8N1 without handshake, DTR and RTS low,
// no NUL stripping, no abort on error. The other fields keep what was read.
void ForceLineSettings(DCB& dcb);

// Asks the workers to stop and closes the port. Safe when nothing is open.
void ClosePort();
