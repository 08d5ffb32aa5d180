#pragma once
// An open serial device: its descriptor, the exclusive hold on it, its line
// settings, its own input queue, and the wake-up that ends every wait on it
// at once when it is closed or has gone.
//
// Everything it holds is guarded by its mutex; only poll() runs outside, on
// descriptors that stay open as long as the object lives. The object lives
// until the last operation on it has finished, so a descriptor number is never
// reused under a waiting thread.
#include "platform/WinSerial.h"
#include "platform/serial/Deadline.h"
#include "platform/serial/FileDescriptor.h"
#include "platform/serial/InputQueue.h"
#include "platform/serial/KernelObject.h"
#include "platform/serial/Progress.h"
#include "platform/serial/UucpLock.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <termios.h>

namespace serial {

class SerialPort : public KernelObject {
public:
    struct Opened {
        std::shared_ptr<SerialPort> port; // null on failure
        DWORD error = ERROR_SUCCESS;
    };
    // Opens an existing device, never creating a file; exclusive: no other
    // opener, in this process or another, until Close, and a terminal held
    // in another program's UUCP lock file is refused. A terminal is put into
    // raw binary mode; its settings go back to what they were at Close.
    static Opened Open(const char* name, bool exclusive);

    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Ends every operation on the port (ERROR_OPERATION_ABORTED), puts back
    // the terminal settings found at open once the output has left, and
    // gives up the exclusive hold; the descriptor stays open until the
    // object goes.
    void Close() override;

    // Each returns ERROR_SUCCESS or the error of the call.
    DWORD GetState(DCB& block);
    DWORD SetState(const DCB& block);
    // Fails only when the port cannot be used at all.
    DWORD CheckUsable();
    // Waits until the system has sent every byte written; the port stays
    // usable meanwhile.
    DWORD DrainOutput();
    DWORD SetInputQueueSize(DWORD size);
    DWORD Purge(DWORD flags);
    DWORD SetEventMask(DWORD mask);
    DWORD ClearErrors(DWORD& errors, COMSTAT& status);
    // modemLine: TIOCM_DTR or TIOCM_RTS.
    DWORD SetModemLine(int modemLine, bool raised);

    // Moving overlapped operations on without blocking.
    // A serial-event wait ends when bytes have come since the last wait that
    // reported arrival (or since the mask was set).
    Progress AdvanceEventWait();
    // done: how many bytes of the buffer have been filled so far.
    Progress AdvanceRead(std::span<std::uint8_t> buffer, DWORD& done);
    // sent: how many bytes have been handed to the device so far.
    Progress AdvanceWrite(std::span<const std::uint8_t> bytes, DWORD& sent);

    // Sleeps until the device may be ready for the events, the port has been
    // closed or has gone, or the deadline has passed.
    void Sleep(short events, const Deadline& deadline);

private:
    SerialPort(FileDescriptor device, FileDescriptor wakeUp, bool terminal, const termios& found);

    DWORD TakeHold(const char* name);
    void ReleaseHold();
    DWORD UsableLocked() const;
    std::optional<Outcome> OperationEndedLocked() const;
    // Moves what the system holds into the input queue.
    void DrainLocked();
    // The error of a failed system call; an error that means the device has
    // gone marks the port dead.
    DWORD FailLocked(int error);
    void MarkDeadLocked();
    void WakeWaiters();
    DWORD SetModemLineLocked(int modemLine, bool raised);

    const FileDescriptor device_;
    const FileDescriptor wakeUp_; // an eventfd, readable once closed or dead
    const bool terminal_;
    const termios found_; // the terminal's settings before we changed them

    std::mutex mutex_;
    bool closed_ = false;
    bool dead_ = false;
    bool flockHeld_ = false;
    bool ttyExclusive_ = false;
    UucpLock uucpLock_;
    DCB block_{};   // the fields a terminal has no place for
    InputQueue queue_;
    DWORD eventMask_ = 0;
    std::uint64_t received_ = 0; // bytes ever queued
    std::uint64_t reported_ = 0; // received_ when arrival was last reported
};

} // namespace serial
