#pragma once
// A Windows port's device control block over a terminal's settings.
//
// Field              terminal                         kept by the port
// BaudRate           input and output speed (Bnnn)    -
// fBinary            (a raw line is always binary)    yes, initially 1
// fParity            INPCK                            -
// fOutxCtsFlow       CRTSCTS, only together with the RTS handshake
// fOutxDsrFlow       -                                yes
// fDtrControl        DTR line (TIOCMBIS/TIOCMBIC)     yes; handshake refused
// fDsrSensitivity    -                                yes
// fTXContinueOnXoff  -                                yes
// fOutX, fInX        IXON, IXOFF                      -
// fErrorChar, fNull  -                                yes
// fRtsControl        RTS line; handshake: CRTSCTS     yes; toggle refused
// fAbortOnError      -                                yes
// XonLim, XoffLim    -                                yes, initially 2048, 512
// ByteSize           CS5..CS8                         -
// Parity             PARENB, PARODD, CMSPAR           -
// StopBits           CSTOPB; 1.5 refused              -
// XonChar, XoffChar  VSTART, VSTOP                    -
// ErrorChar, EofChar, EvtChar, reserved words         yes
#include "platform/WinSerial.h"

#include <termios.h>

namespace serial {

// Raw binary mode as a Windows port has it: no echo, line editing, CR/LF or
// case translation, signals or XON/XOFF; receiver on, modem lines ignored,
// a read returns as soon as one byte is there. Speed, character size,
// parity, stop bits and parity checking are left alone.
void MakeRaw(termios& settings);

// The control block of a newly opened port, before the terminal's settings
// are read into it.
DCB InitialControlBlock();

// Fills the fields that have a terminal equivalent; the others keep what the
// block holds.
void ReadLineSettings(const termios& settings, DCB& block);

// Whether a terminal can carry every value of the block.
bool CanCarry(const DCB& block);

// Writes the fields that have a terminal equivalent; the block must pass
// CanCarry.
void WriteLineSettings(const DCB& block, termios& settings);

// Whether the device took the settings written: a driver may accept the call
// and silently keep what it cannot do (a USB adapter without 5-bit
// characters or mark parity).
bool TookLineSettings(const termios& written, const termios& taken);

} // namespace serial
