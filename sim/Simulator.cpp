/*
 * Runs the simulated instrument on an open line with a single thread and one wait. Run sleeps in
 * ppoll until bytes arrive, a burst falls due, a blocked line can take more or the hang-up time
 * comes. ReadIncoming cuts the input into frames and Answer queues the reply bursts in outgoing_,
 * which WriteDue sends from the front when their time has come. The descriptor must be
 * non-blocking, because reading goes on until the line has nothing more to give.
 */
#include "sim/Simulator.h"

#include "sim/CommandDescription.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace sim {

namespace {

// Errors that mean the device has vanished. They end the run as a lost line; other unexpected
// errors are thrown.
bool LineGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

} // namespace

Simulator::Simulator(int line, Instrument& instrument, const SimOptions& options, std::uint32_t seed,
                     std::ostream* log)
    : line_(line)
    , instrument_(instrument)
    , options_(options)
    , log_(log)
    , drift_(seed)
    , random_(seed ^ 0x9E3779B9u)
{
}

Ending Simulator::Run(const volatile std::sig_atomic_t& stopSignal, const sigset_t& waitMask)
{
    // The first drift step counts from here, so the readings already move for the time before the
    // first frame.
    start_ = lastReading_ = Clock::now();
    std::optional<Clock::time_point> hangup;
    if (options_.HangupAfter)
        hangup = start_ + *options_.HangupAfter;

    while (stopSignal == 0) {
        Clock::time_point now = Clock::now();
        // Checked before writing, so a burst that is due at the same moment as the hang-up is not
        // sent.
        if (hangup && now >= *hangup)
            return Ending::HungUp;
        if (!WriteDue(now))
            return Ending::LineLost;

        std::optional<Clock::time_point> wakeAt = hangup;
        // While the line is blocked, an overdue burst would make the timeout zero and the loop
        // would spin; POLLOUT does the waking instead.
        if (!outgoing_.empty() && !writeBlocked_)
            wakeAt = wakeAt ? std::min(*wakeAt, outgoing_.front().Due) : outgoing_.front().Due;
        timespec timeout{};
        if (wakeAt) {
            // An overdue time becomes zero, since ppoll refuses a negative timeout. Rounding up
            // avoids waking just before the burst is due.
            const auto wait = std::chrono::ceil<std::chrono::nanoseconds>(
                std::max(*wakeAt - now, Clock::duration::zero()));
            timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
        }
        pollfd watch{line_, static_cast<short>(POLLIN | (writeBlocked_ ? POLLOUT : 0)), 0};
        // waitMask applies only during the wait. If the caller keeps the stop signal blocked
        // elsewhere, it cannot slip in between the test of stopSignal and the sleep.
        const int ready = ::ppoll(&watch, 1, wakeAt ? &timeout : nullptr, &waitMask);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "waiting on the line");
        }
        if (ready == 0)
            continue;
        if (watch.revents & POLLOUT)
            writeBlocked_ = false;
        // Input comes before hang-up: both can be reported together, and the last frames are still
        // read.
        if (watch.revents & POLLIN) {
            if (!ReadIncoming(Clock::now()))
                return Ending::LineLost;
        } else if (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            return Ending::LineLost;
        }
    }
    return Ending::Stopped;
}

bool Simulator::ReadIncoming(Clock::time_point now)
{
    std::uint8_t buffer[512];
    while (true) {
        const ssize_t count = ::read(line_, buffer, sizeof buffer);
        if (count > 0) {
            const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(count));
            const std::size_t discardedBefore = reader_.DiscardedBytes();
            // Frames completed by the same read share one time, so the drift moves on only for the
            // first of them.
            for (const auto& frame : reader_.Feed(bytes))
                Answer(frame, now);
            if (log_ && reader_.DiscardedBytes() != discardedBefore)
                *log_ << "   " << reader_.DiscardedBytes() - discardedBefore << " byte(s) outside a frame dropped\n"
                      << std::flush;
            continue;
        }
        if (count == 0)
            return false; // end of file: the device has gone
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        if (LineGone(errno))
            return false;
        throw std::system_error(errno, std::generic_category(), "reading the line");
    }
}

void Simulator::Answer(std::span<const std::uint8_t> frame, Clock::time_point now)
{
    Log("<-", frame);
    if (log_)
        if (const std::string command = DescribeCommand(frame); !command.empty())
            *log_ << "   " << command << '\n' << std::flush;
    if (!options_.Steady) {
        // Must come before HandleFrame, so that a status frame built there carries the readings of
        // this moment.
        drift_.Advance(std::chrono::duration<double>(now - lastReading_).count(), instrument_.State());
        lastReading_ = now;
    }
    const std::vector<std::uint8_t> reply = instrument_.HandleFrame(frame);
    for (Burst& burst : PlanReply(reply, options_.Faults, random_)) {
        Clock::time_point due = now + burst.At;
        // With a burst still queued for 50 ms, a reply due at 20 ms waits until 50. This keeps the
        // queue sorted by time, and WriteDue relies on that when it looks only at the front.
        if (!outgoing_.empty())
            due = std::max(due, outgoing_.back().Due); // replies never overtake each other
        outgoing_.push_back({due, std::move(burst.Bytes)});
    }
}

bool Simulator::WriteDue(Clock::time_point now)
{
    while (!writeBlocked_ && !outgoing_.empty() && outgoing_.front().Due <= now) {
        Outgoing& next = outgoing_.front();
        const ssize_t written = ::write(line_, next.Bytes.data(), next.Bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The burst stays at the front, and Run waits for POLLOUT before trying again.
                writeBlocked_ = true;
                return true;
            }
            if (LineGone(errno))
                return false;
            throw std::system_error(errno, std::generic_category(), "writing the line");
        }
        Log("->", std::span(next.Bytes).first(static_cast<std::size_t>(written)));
        // The line may take only part: if 20 of 32 bytes go out, the other 12 stay in front with
        // the same due time.
        next.Bytes.erase(next.Bytes.begin(), next.Bytes.begin() + written);
        if (next.Bytes.empty())
            outgoing_.pop_front();
    }
    return true;
}

void Simulator::Log(const char* direction, std::span<const std::uint8_t> bytes) const
{
    if (!log_)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    char head[32];
    std::snprintf(head, sizeof head, "%8lld ms %s", static_cast<long long>(elapsed.count()), direction);
    *log_ << head;
    for (const std::uint8_t byte : bytes) {
        // Room for a blank, two digits and the closing zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        *log_ << hex;
    }
    *log_ << '\n' << std::flush;
}

} // namespace sim
