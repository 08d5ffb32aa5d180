#pragma once
// Why a port did not open, told to the user: the cause the system gave and
// what to do about it, in Russian, on one line.
#include "platform/WinTypes.h"

#include <string>

// `error` is the serial layer's error of the step that failed, as
// GetLastError() gives it right after a failed OpenPort. The device itself is
// looked at for the details: on Linux its group, the program that holds it;
// on Windows whether its adapter is unplugged or has no working driver.
std::string PortFailureReason(const std::string& portName, DWORD error);

// The system's own number and words for the failure of the serial call made
// last on this thread: errno and strerror on Linux, GetLastError and
// FormatMessage on Windows. GetLastError() is left as it was.
struct SystemFault {
    int Code = 0;
    std::string Text; // UTF-8; empty for code 0
};
SystemFault LastSystemFault();

// The system's words for an error of a serial call, UTF-8. Windows: its
// FormatMessage text. Linux: none, the errno behind the code is gone by then.
std::string SerialErrorText(DWORD error);
