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
