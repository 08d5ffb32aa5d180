#pragma once
// One overlapped operation on a port: a serial-event wait, a read or a write.
// It is moved on by the thread that starts it and then by whichever thread
// waits for it; its outcome goes into the caller's record.
#include "platform/WinSerial.h"
#include "platform/serial/Deadline.h"
#include "platform/serial/Progress.h"
#include "platform/serial/SerialPort.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace serial {

class PortOperation {
public:
    virtual ~PortOperation() = default;
    PortOperation(const PortOperation&) = delete;
    PortOperation& operator=(const PortOperation&) = delete;

    static std::shared_ptr<PortOperation> EventWait(std::shared_ptr<SerialPort> port, OVERLAPPED& record,
                                                    DWORD& events);
    static std::shared_ptr<PortOperation> Read(std::shared_ptr<SerialPort> port, OVERLAPPED& record,
                                               std::span<std::uint8_t> buffer);
    // Keeps its own copy of the bytes.
    static std::shared_ptr<PortOperation> Write(std::shared_ptr<SerialPort> port, OVERLAPPED& record,
                                                std::span<const std::uint8_t> bytes);

    OVERLAPPED& Record() const { return record_; }

    // Moves the operation on without blocking.
    virtual Progress Advance() = 0;
    // Moves it on, sleeping while the device is not ready, until it has
    // ended (its outcome) or the deadline has passed (none).
    std::optional<Outcome> Drive(const Deadline& deadline);
    // Writes the outcome into the caller's record (and event mask).
    virtual void Deliver(const Outcome& outcome);

protected:
    PortOperation(std::shared_ptr<SerialPort> port, OVERLAPPED& record)
        : port_(std::move(port)), record_(record) {}

    const std::shared_ptr<SerialPort> port_;

private:
    OVERLAPPED& record_;
};

} // namespace serial
