#pragma once
// The manual-reset event of a worker's own completion record, closed when the
// worker's body ends however it ends.
#include "platform/WinSerial.h"

class EventHandle {
public:
    EventHandle() : handle_(CreateEventA(nullptr, 1, 1, nullptr)) {}
    ~EventHandle()
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};
