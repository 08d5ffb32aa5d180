/*
 * Lets threads wait for a flag or for the end of an overlapped operation, with no thread of its
 * own in the background. One waiter at a time drives the registered operation with the mutex
 * released, while the others sleep on the condition variable. Each change of the flag or of the
 * registration happens under the mutex.
 */
#include "platform/serial/Event.h"

namespace serial {

void Event::Set()
{
    const std::lock_guard lock(mutex_);
    SignalLocked();
}

void Event::Reset()
{
    const std::lock_guard lock(mutex_);
    signalled_ = false;
}

void Event::SignalLocked()
{
    signalled_ = true;
    changed_.notify_all();
}

void Event::Complete(PortOperation& operation, const Outcome& outcome)
{
    const std::lock_guard lock(mutex_);
    pending_.reset();
    operation.Deliver(outcome);
    SignalLocked();
}

void Event::Register(std::shared_ptr<PortOperation> operation)
{
    const std::lock_guard lock(mutex_);
    operation->Record().Internal = ERROR_IO_PENDING;
    operation->Record().InternalHigh = 0;
    pending_ = std::move(operation);
    signalled_ = false;
}

// Expects the mutex held and returns with it held, though it is released while driving or
// sleeping.
template <class Ended>
bool Event::WaitUntil(std::unique_lock<std::mutex>& lock, Ended ended, const Deadline& deadline)
{
    while (!ended()) {
        if (pending_ && !driving_) {
            // This copy keeps the operation alive while the lock is off, when Register or Complete
            // may replace pending_.
            const std::shared_ptr<PortOperation> operation = pending_;
            driving_ = true;
            lock.unlock();
            const std::optional<Outcome> outcome = operation->Drive(deadline);
            lock.lock();
            driving_ = false;
            // Replaced while it ran: its outcome belongs to nobody now.
            if (outcome && pending_ == operation) {
                pending_.reset();
                operation->Deliver(*outcome);
                signalled_ = true;
            }
            // Another waiter takes over when this one's deadline has passed.
            changed_.notify_all();
        } else if (!deadline) {
            changed_.wait(lock);
        } else {
            changed_.wait_until(lock, *deadline);
        }
        // Tested after a step, not before, so a wait of 0 ms still moves the operation on once.
        if (Passed(deadline))
            return ended();
    }
    return true;
}

bool Event::Wait(const Deadline& deadline)
{
    std::unique_lock lock(mutex_);
    const bool signalled = WaitUntil(lock, [this] { return signalled_; }, deadline);
    if (signalled && !manualReset_)
        signalled_ = false;
    return signalled;
}

std::optional<Outcome> Event::Result(const OVERLAPPED& record, const Deadline& deadline)
{
    std::unique_lock lock(mutex_);
    // Also true when another record's operation took the place; Internal then still reads
    // ERROR_IO_PENDING, which gives none.
    const auto ended = [&] { return !(pending_ && &pending_->Record() == &record); };
    if (!WaitUntil(lock, ended, deadline) || record.Internal == ERROR_IO_PENDING)
        return std::nullopt;
    return Outcome{static_cast<DWORD>(record.Internal), static_cast<DWORD>(record.InternalHigh)};
}

} // namespace serial
