#pragma once
// Opening, configuring and closing the serial port to the instrument.
#include <QString>

// Opens the named port (the name goes to the system unchanged), sets 9600 8N1
// without handshake, DTR and RTS low, no time-outs, empties its input and
// starts its receive worker. PortOpenOk and PortHandle tell the outcome; on
// failure the message for status panel 0 is returned, else an empty text.
QString OpenPort(const QString& portName);

// Asks the workers to stop and closes the port. Safe when nothing is open.
void ClosePort();
