// The Win32-style calls over the port, event and handle objects.
#include "platform/WinSerial.h"

#include "platform/serial/Event.h"
#include "platform/serial/HandleTable.h"
#include "platform/serial/PortOperation.h"
#include "platform/serial/SerialPort.h"

#include <sys/ioctl.h>

using serial::Event;
using serial::Find;
using serial::Outcome;
using serial::PortOperation;
using serial::SerialPort;

namespace {

constexpr BOOL Succeeded = 1;
constexpr BOOL Failed = 0;

// One value per thread, so a failure in one thread cannot overwrite the code another is about to
// read. Successful calls leave it as it was; it means something only after a failure.
thread_local DWORD lastError = ERROR_SUCCESS;

BOOL Fail(DWORD error)
{
    // The constant result lets callers fail in a single return statement. Functions that return a
    // handle call this for its effect and then return their own failure value.
    lastError = error;
    return Failed;
}

BOOL Succeed(DWORD error)
{
    return error == ERROR_SUCCESS ? Succeeded : Fail(error);
}

// Starts an overlapped operation: success when it ended at once with success,
// else failure with its error or ERROR_IO_PENDING. Either way the record and
// its event say how it stands.
BOOL Start(Event& event, const std::shared_ptr<PortOperation>& operation, DWORD* transferred)
{
    // The first attempt is made on the calling thread, so data already queued completes the call
    // without any wait.
    const serial::Progress progress = operation->Advance();
    if (!progress.outcome) {
        // No thread is started for a pending operation. It is left with the event, and whoever
        // waits there moves it on.
        event.Register(operation);
        return Fail(ERROR_IO_PENDING);
    }
    const Outcome& outcome = *progress.outcome;
    // An immediate failure goes through the event as well, so a caller that looks only at the
    // event or the record still learns of it. The count is stored on failure too, as part of the
    // data may have moved.
    event.Complete(*operation, outcome);
    if (transferred != nullptr)
        *transferred = outcome.transferred;
    return Succeed(outcome.error);
}

// When error is ERROR_SUCCESS both pointers are set; otherwise they must not be relied on. Being
// shared, they keep port and event alive even if another thread closes the handles during the
// call.
struct OperationTarget {
    std::shared_ptr<SerialPort> port;
    std::shared_ptr<Event> event;
    DWORD error = ERROR_SUCCESS;
};

// Only overlapped operations with an event exist.
OperationTarget FindTarget(HANDLE portHandle, const OVERLAPPED* overlapped)
{
    OperationTarget target;
    target.port = Find<SerialPort>(portHandle);
    if (!target.port)
        target.error = ERROR_INVALID_HANDLE;
    else if (overlapped == nullptr)
        target.error = ERROR_INVALID_PARAMETER;
    else if (!(target.event = Find<Event>(overlapped->hEvent)))
        target.error = ERROR_INVALID_HANDLE;
    return target;
}

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

// Always opened for reading and writing, for overlapped I/O.
HANDLE CreateFileA(LPCSTR fileName, DWORD, DWORD shareMode, SECURITY_ATTRIBUTES*, DWORD creationDisposition,
                   DWORD, HANDLE)
{
    // Any other disposition might call for creating or truncating a file, which a port never does.
    if (creationDisposition != OPEN_EXISTING) {
        Fail(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Share mode 0 asks for the exclusive hold. Any other value opens the device without taking a
    // lock.
    SerialPort::Opened opened = SerialPort::Open(fileName, shareMode == 0);
    if (!opened.port) {
        Fail(opened.error);
        return INVALID_HANDLE_VALUE;
    }
    return serial::AddHandle(std::move(opened.port));
}

BOOL CloseHandle(HANDLE object)
{
    // The handle is removed first, so no new call can find the object, and Close then ends the
    // operations still running. The object itself goes when the last of them lets go of its
    // pointer.
    const std::shared_ptr<serial::KernelObject> removed = serial::RemoveHandle(object);
    if (!removed)
        return Fail(ERROR_INVALID_HANDLE);
    removed->Close();
    return Succeeded;
}

BOOL FlushFileBuffers(HANDLE port)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    // Blocks the calling thread until the output has left. Closing the port meanwhile can turn a
    // failed wait into ERROR_OPERATION_ABORTED.
    return Succeed(serialPort->DrainOutput());
}

BOOL GetCommState(HANDLE port, DCB* dcb)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    // The handle is checked before the pointer, so with both wrong the caller gets
    // ERROR_INVALID_HANDLE.
    if (dcb == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    return Succeed(serialPort->GetState(*dcb));
}

BOOL SetCommState(HANDLE port, DCB* dcb)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    if (dcb == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    return Succeed(serialPort->SetState(*dcb));
}

BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    if (const DWORD error = serialPort->CheckUsable(); error != ERROR_SUCCESS)
        return Fail(error);
    // Only "no timeouts", all five fields zero, is accepted, which matches reads that end only
    // when their buffer is full. A ReadTotalTimeoutConstant of 500, for instance, is refused, and
    // so is a null pointer. Nothing needs to be stored.
    const bool none = timeouts != nullptr && timeouts->ReadIntervalTimeout == 0
                      && timeouts->ReadTotalTimeoutMultiplier == 0 && timeouts->ReadTotalTimeoutConstant == 0
                      && timeouts->WriteTotalTimeoutMultiplier == 0 && timeouts->WriteTotalTimeoutConstant == 0;
    return none ? Succeeded : Fail(ERROR_INVALID_PARAMETER);
}

BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    // The output queue size is ignored; an input size of 0 is refused by the port.
    return Succeed(serialPort->SetInputQueueSize(inQueue));
}

BOOL PurgeComm(HANDLE port, DWORD flags)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    return Succeed(serialPort->Purge(flags));
}

BOOL SetCommMask(HANDLE port, DWORD eventMask)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    return Succeed(serialPort->SetEventMask(eventMask));
}

BOOL WaitCommEvent(HANDLE port, DWORD* eventMask, OVERLAPPED* overlapped)
{
    OperationTarget target = FindTarget(port, overlapped);
    if (target.error != ERROR_SUCCESS)
        return Fail(target.error);
    if (eventMask == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // The record and the mask are kept by reference and written when the wait ends, so both must
    // outlive a pending operation. A wait moves no bytes, hence no count.
    return Start(*target.event, PortOperation::EventWait(std::move(target.port), *overlapped, *eventMask), nullptr);
}

BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    // Filled as locals first, so a failed call leaves the caller's variables untouched. Either
    // pointer may be null.
    DWORD foundErrors = 0;
    COMSTAT foundStatus{};
    if (const DWORD error = serialPort->ClearErrors(foundErrors, foundStatus); error != ERROR_SUCCESS)
        return Fail(error);
    if (errors != nullptr)
        *errors = foundErrors;
    if (status != nullptr)
        *status = foundStatus;
    return Succeeded;
}

BOOL ReadFile(HANDLE port, void* buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped)
{
    OperationTarget target = FindTarget(port, overlapped);
    if (target.error != ERROR_SUCCESS)
        return Fail(target.error);
    // A null buffer is allowed for a read of zero bytes, which completes at once on a usable port.
    if (buffer == nullptr && toRead != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // Cleared before starting, so a pending read shows 0 and not an old count. The final count
    // then comes from GetOverlappedResult.
    if (read != nullptr)
        *read = 0;
    // The span refers to the caller's memory, which must stay valid until the read has ended, long
    // after this call may have returned ERROR_IO_PENDING.
    const std::span bytes(static_cast<std::uint8_t*>(buffer), toRead);
    return Start(*target.event, PortOperation::Read(std::move(target.port), *overlapped, bytes), read);
}

BOOL WriteFile(HANDLE port, const void* buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped)
{
    OperationTarget target = FindTarget(port, overlapped);
    if (target.error != ERROR_SUCCESS)
        return Fail(target.error);
    if (buffer == nullptr && toWrite != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (written != nullptr)
        *written = 0;
    // Unlike a read, the operation copies these bytes, so the caller may reuse the buffer as soon
    // as the call returns, even while the write is pending.
    const std::span bytes(static_cast<const std::uint8_t*>(buffer), toWrite);
    return Start(*target.event, PortOperation::Write(std::move(target.port), *overlapped, bytes), written);
}

BOOL GetOverlappedResult(HANDLE, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait)
{
    if (overlapped == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // The port handle is not needed: the event in the record leads to the operation, and the
    // record's address tells which one is meant.
    const auto event = Find<Event>(overlapped->hEvent);
    if (!event)
        return Fail(ERROR_INVALID_HANDLE);
    // Without wait the deadline is now, so an unfinished operation gives ERROR_IO_INCOMPLETE. That
    // is kept apart from an operation that has ended with an error of its own.
    const std::optional<Outcome> outcome = event->Result(*overlapped, serial::DeadlineAfter(wait ? INFINITE : 0));
    if (!outcome)
        return Fail(ERROR_IO_INCOMPLETE);
    // Stored before the error is looked at: a read of 8 bytes that finds the device gone after 5
    // gives a count of 5 together with ERROR_DEVICE_REMOVED.
    if (transferred != nullptr)
        *transferred = outcome->transferred;
    return Succeed(outcome->error);
}

BOOL EscapeCommFunction(HANDLE port, DWORD function)
{
    const auto serialPort = Find<SerialPort>(port);
    if (!serialPort)
        return Fail(ERROR_INVALID_HANDLE);
    // Only the two modem lines can be driven. Any other function, such as a break, is refused
    // without touching the port.
    switch (function) {
    case SETDTR: return Succeed(serialPort->SetModemLine(TIOCM_DTR, true));
    case CLRDTR: return Succeed(serialPort->SetModemLine(TIOCM_DTR, false));
    case SETRTS: return Succeed(serialPort->SetModemLine(TIOCM_RTS, true));
    case CLRRTS: return Succeed(serialPort->SetModemLine(TIOCM_RTS, false));
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    // Events have no names here, so a request to share one by name is refused. Failure is a null
    // handle, unlike CreateFileA's INVALID_HANDLE_VALUE.
    if (name != nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return serial::AddHandle(std::make_shared<Event>(manualReset != 0, initialState != 0));
}

BOOL SetEvent(HANDLE event)
{
    const auto found = Find<Event>(event);
    if (!found)
        return Fail(ERROR_INVALID_HANDLE);
    found->Set();
    return Succeeded;
}

BOOL ResetEvent(HANDLE event)
{
    const auto found = Find<Event>(event);
    if (!found)
        return Fail(ERROR_INVALID_HANDLE);
    found->Reset();
    return Succeeded;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    // Only events can be waited for; a port's handle gives WAIT_FAILED.
    const auto event = Find<Event>(object);
    if (!event) {
        Fail(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // Waiting is also what moves pending operations on. A timeout is an ordinary result and leaves
    // the last error alone; 0 milliseconds asks for the state without sleeping.
    return event->Wait(serial::DeadlineAfter(milliseconds)) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
