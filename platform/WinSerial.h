#pragma once
// Win32-style serial communications and events over POSIX terminals: the
// calls and records the serial link and its workers speak, with the
// behaviour they rely on. Declarations are our own; only what this program
// uses exists.
//
// Handles are numbers that are never reused, so a stale handle held by a
// worker that has not yet ended is refused (ERROR_INVALID_HANDLE) instead of
// reaching a port opened later. Every call may be made from any thread.
//
// On Windows the system's own calls are used instead: the port's handle may
// then be reused once closed, so the link ends its workers first.
#include "platform/WinTypes.h"

#if !defined(_WIN32)

#include <cstdint>

using ULONG_PTR = std::uintptr_t;
using LPCSTR = const char*;

// GetLastError codes.
constexpr DWORD ERROR_SUCCESS = 0;
// A serial call on a handle that is not a terminal (a regular file, /dev/null).
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_IO_INCOMPLETE = 996;
constexpr DWORD ERROR_IO_PENDING = 997;
// The device has gone away (USB-serial adapter unplugged, far end of a
// pseudo-terminal closed). Sticky: every later operation on the port fails so.
constexpr DWORD ERROR_DEVICE_REMOVED = 1617;

DWORD GetLastError();
void SetLastError(DWORD error);

// CreateFileA.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;

struct SECURITY_ATTRIBUTES;

// Opens an existing device for overlapped I/O; the name goes to the system
// unchanged. Never creates a file. Share mode 0 is exclusive: a second opener
// (another program, or this one again) fails with ERROR_SHARING_VIOLATION.
// A terminal is put into raw binary mode on open, as a Windows port is:
// no echo, no line editing or CR/LF translation, no signals, no XON/XOFF,
// CLOCAL; parity checking (INPCK) and the line settings are left as they were.
// Returns INVALID_HANDLE_VALUE on failure (missing, empty name, a directory,
// no permission, in use; ERROR_INVALID_PARAMETER for a disposition other
// than OPEN_EXISTING). A non-terminal that opens (a regular file,
// /dev/null) gives a handle on which GetCommState fails.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// Closes a port or an event. Closing a port ends every pending operation on
// it at once with ERROR_OPERATION_ABORTED (their events are signalled), puts
// back the terminal's settings once the output written so far has left, and
// releases the exclusive hold, so the device can be opened again immediately.
BOOL CloseHandle(HANDLE object);

// Returns once every byte written to the port has left it (the system's
// output queue is empty), or when the port cannot be used.
BOOL FlushFileBuffers(HANDLE port);

// Device control block. Fields with a terminal equivalent map onto termios;
// those without one are kept by the port so that GetCommState returns what
// SetCommState wrote.
constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2,
                RTS_CONTROL_TOGGLE = 3;

struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;           // INPCK
    DWORD fOutxCtsFlow : 1;      // CRTSCTS (with fRtsControl handshake)
    DWORD fOutxDsrFlow : 1;      // kept
    DWORD fDtrControl : 2;       // disable/enable: DTR low/high; handshake refused
    DWORD fDsrSensitivity : 1;   // kept
    DWORD fTXContinueOnXoff : 1; // kept
    DWORD fOutX : 1;             // IXON
    DWORD fInX : 1;              // IXOFF
    DWORD fErrorChar : 1;        // kept
    DWORD fNull : 1;             // kept
    DWORD fRtsControl : 2;       // disable/enable: RTS low/high; handshake: CRTSCTS
    DWORD fAbortOnError : 1;     // kept
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;                 // kept
    WORD XoffLim;                // kept
    BYTE ByteSize;               // CS5..CS8
    BYTE Parity;                 // PARENB, PARODD, CMSPAR
    BYTE StopBits;               // CSTOPB; 1.5 refused
    char XonChar;                // VSTART
    char XoffChar;               // VSTOP
    char ErrorChar;              // kept
    char EofChar;                // kept
    char EvtChar;                // kept
    WORD wReserved1;
};
static_assert(sizeof(DCB) == 28);

// Fail (ERROR_INVALID_HANDLE, ERROR_DEVICE_REMOVED, ERROR_INVALID_PARAMETER
// for a value the line cannot take, or the system's error) on a handle that
// is not an open terminal (ERROR_INVALID_FUNCTION on a handle to something
// else). SetCommState checks what the device took: a value it refuses or
// silently does not take (a pseudo-terminal has 8 bits and no parity only)
// fails with ERROR_INVALID_PARAMETER and the line keeps its settings. DTR and
// RTS changes that the device does not have (a pseudo-terminal) are ignored.
BOOL GetCommState(HANDLE port, DCB* dcb);
BOOL SetCommState(HANDLE port, DCB* dcb);

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};
// Only the all-zero record (no time-outs) is supported; anything else fails
// with ERROR_INVALID_PARAMETER. Fails on a port whose device has gone.
BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);

// Sets the size of the port's own input queue (bytes beyond it are dropped
// and reported as CE_RXOVER); the output size is accepted and unused.
BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue);

constexpr DWORD PURGE_TXCLEAR = 0x0004;
constexpr DWORD PURGE_RXCLEAR = 0x0008;
// TXCLEAR drops output not yet sent (tcflush TCOFLUSH); RXCLEAR drops every
// received byte not yet read, both the port's queue and the system's.
BOOL PurgeComm(HANDLE port, DWORD flags);

constexpr DWORD EV_RXCHAR = 0x0001;
BOOL SetCommMask(HANDLE port, DWORD eventMask);

struct OVERLAPPED {
    ULONG_PTR Internal;     // status of the operation: ERROR_IO_PENDING while it runs
    ULONG_PTR InternalHigh; // bytes transferred
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;          // manual-reset event, signalled when the operation ends
};

// Overlapped operations (WaitCommEvent, ReadFile, WriteFile) need a record
// whose hEvent is an event; they are carried forward by the thread that waits
// on that event or asks GetOverlappedResult to wait. An operation that ends
// at once also fills the record and signals the event, and a new operation
// on a record replaces one still running there. On a port whose device has
// gone they fail at once with ERROR_DEVICE_REMOVED, record filled and event
// signalled, so a waiter never blocks on them.

// Starts an overlapped wait for one of the events in the port's mask. With
// EV_RXCHAR the wait ends when bytes have arrived since the last wait that
// reported arrival (or since the mask was set): bytes an earlier wait has
// reported do not end it, so a caller that waits for more never spins, and
// bytes that came between two waits end the next one at once, so a reply
// completed in between is not missed. Returns TRUE when it ends at once,
// else FALSE with ERROR_IO_PENDING while the wait runs.
BOOL WaitCommEvent(HANDLE port, DWORD* eventMask, OVERLAPPED* overlapped);

constexpr DWORD CE_RXOVER = 0x0001;
constexpr DWORD CE_OVERRUN = 0x0002;
constexpr DWORD CE_RXPARITY = 0x0004;
constexpr DWORD CE_FRAME = 0x0008;
struct COMSTAT {
    DWORD flags;
    DWORD cbInQue;  // bytes received and not yet read
    DWORD cbOutQue; // bytes written and not yet sent
};
// Reports and clears the line errors and counts the queued bytes.
BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status);

// Overlapped read: completes when the requested number of bytes has been
// read (no time-outs), at once when they are already queued. Overlapped
// write: the port keeps its own copy of the bytes; completes when all have
// been handed to the device. Both return TRUE on completion at once, else
// FALSE with ERROR_IO_PENDING.
BOOL ReadFile(HANDLE port, void* buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE port, const void* buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped);

// The outcome of an overlapped operation, found through the record's event;
// with wait TRUE blocks until it has ended. FALSE with the operation's error
// when it failed, with ERROR_IO_INCOMPLETE while it runs (or when it was
// replaced before it ended).
BOOL GetOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);

constexpr DWORD SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6;
BOOL EscapeCommFunction(HANDLE port, DWORD function);

// Events; only unnamed ones.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
// Sleeps (never spins) until the event is signalled or the time has passed.
// Only events can be waited on.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
#endif
