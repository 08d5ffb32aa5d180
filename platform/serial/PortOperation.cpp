/*
 * Gives event waits, reads and writes one common shape: a step that never blocks, a loop that
 * repeats it, and the delivery of the outcome. Each kind holds its own buffer and progress and
 * leaves the device work to the port. An operation shares ownership of its port, so the port
 * outlives a closed handle until the operation is gone.
 */
#include "platform/serial/PortOperation.h"

namespace serial {

namespace {

class EventWaitOperation : public PortOperation {
public:
    EventWaitOperation(std::shared_ptr<SerialPort> port, OVERLAPPED& record, DWORD& events)
        : PortOperation(std::move(port), record), events_(events) {}

    Progress Advance() override { return port_->AdvanceEventWait(); }

    // The event mask is written on failure too, where outcome.events is normally 0.
    void Deliver(const Outcome& outcome) override
    {
        PortOperation::Deliver(outcome);
        events_ = outcome.events;
    }

private:
    // A reference into the caller's memory, like the record and the read buffer: all must stay
    // valid until the operation has ended.
    DWORD& events_;
};

class ReadOperation : public PortOperation {
public:
    ReadOperation(std::shared_ptr<SerialPort> port, OVERLAPPED& record, std::span<std::uint8_t> buffer)
        : PortOperation(std::move(port), record), buffer_(buffer) {}

    Progress Advance() override { return port_->AdvanceRead(buffer_, done_); }

private:
    const std::span<std::uint8_t> buffer_;
    // Carried from one Advance to the next, so a read may fill its buffer in several pieces.
    DWORD done_ = 0;
};

class WriteOperation : public PortOperation {
public:
    WriteOperation(std::shared_ptr<SerialPort> port, OVERLAPPED& record, std::span<const std::uint8_t> bytes)
        : PortOperation(std::move(port), record), bytes_(bytes.begin(), bytes.end()) {}

    Progress Advance() override { return port_->AdvanceWrite(bytes_, sent_); }

private:
    const std::vector<std::uint8_t> bytes_;
    DWORD sent_ = 0;
};

} // namespace

std::shared_ptr<PortOperation> PortOperation::EventWait(std::shared_ptr<SerialPort> port, OVERLAPPED& record,
                                                        DWORD& events)
{
    return std::make_shared<EventWaitOperation>(std::move(port), record, events);
}

std::shared_ptr<PortOperation> PortOperation::Read(std::shared_ptr<SerialPort> port, OVERLAPPED& record,
                                                   std::span<std::uint8_t> buffer)
{
    return std::make_shared<ReadOperation>(std::move(port), record, buffer);
}

std::shared_ptr<PortOperation> PortOperation::Write(std::shared_ptr<SerialPort> port, OVERLAPPED& record,
                                                    std::span<const std::uint8_t> bytes)
{
    return std::make_shared<WriteOperation>(std::move(port), record, bytes);
}

std::optional<Outcome> PortOperation::Drive(const Deadline& deadline)
{
    // Advance comes before the deadline test, so even an expired deadline gets one attempt. Sleep
    // may return early for any reason; the next Advance decides what has really happened.
    for (;;) {
        const Progress progress = Advance();
        if (progress.outcome)
            return progress.outcome;
        if (Passed(deadline))
            return std::nullopt;
        port_->Sleep(progress.pollEvents, deadline);
    }
}

void PortOperation::Deliver(const Outcome& outcome)
{
    record_.Internal = outcome.error;
    record_.InternalHigh = outcome.transferred;
}

} // namespace serial
