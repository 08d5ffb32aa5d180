#pragma once
// An event, and the overlapped operation registered on it: the operation of
// the record whose event this is. A thread that waits on the event carries
// that operation forward (sleeping in poll()) until it ends, then records
// the outcome and signals; other waiters sleep on a condition variable.
#include "platform/serial/Deadline.h"
#include "platform/serial/KernelObject.h"
#include "platform/serial/PortOperation.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace serial {

class Event : public KernelObject {
public:
    Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    void Set();
    void Reset();

    // An operation that ended as soon as it started. Replaces any operation
    // still registered here, records the outcome and signals, as the
    // system does for an operation that completes at once.
    void Complete(PortOperation& operation, const Outcome& outcome);
    // An operation still running: replaces any earlier one, marks the record
    // pending and unsignals the event until the operation ends.
    void Register(std::shared_ptr<PortOperation> operation);

    // True once the event is signalled (an auto-reset event is then reset),
    // false when the deadline has passed first.
    bool Wait(const Deadline& deadline);
    // The outcome of the record's operation once it has ended. None when it
    // is still running at the deadline, or when it was replaced before it
    // ended and so will never end.
    std::optional<Outcome> Result(const OVERLAPPED& record, const Deadline& deadline);

private:
    template <class Ended>
    bool WaitUntil(std::unique_lock<std::mutex>& lock, Ended ended, const Deadline& deadline);
    void SignalLocked();

    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manualReset_;
    bool signalled_;
    std::shared_ptr<PortOperation> pending_;
    bool driving_ = false; // a waiter is carrying pending_ forward
};

} // namespace serial
