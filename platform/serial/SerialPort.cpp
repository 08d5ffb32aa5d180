/*
 * Puts Win32-style port calls on top of a non-blocking POSIX descriptor. The public calls take the
 * mutex, ask UsableLocked or OperationEndedLocked whether the port can still be used, and then
 * make their system calls, whose failures mostly become error codes in FailLocked. Input goes one
 * way: DrainLocked empties the system's buffer into queue_ and counts it in received_, AdvanceRead
 * takes bytes from queue_, and AdvanceEventWait compares received_ with reported_. An Advance call
 * that cannot finish names the poll events to pass to Sleep, after which it is called again.
 * closed_ and dead_ are never cleared once set.
 */
#include "platform/serial/SerialPort.h"

#include "platform/serial/LineSettings.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial {

namespace {

// Serves every step of opening, not just open() itself. EWOULDBLOCK is what flock answers when
// someone else has the lock, and EBUSY is what a terminal under TIOCEXCL answers, so both become a
// sharing violation.
DWORD OpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ENXIO:
    case ENODEV:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBUSY:
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

bool MeansDeviceGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

// A device without modem lines (a pseudo-terminal) says so with one of these.
bool MeansNoModemLines(int error)
{
    return error == ENOTTY || error == EINVAL;
}

// A call a signal interrupts is made again: the wait it stands for goes on.
template <class Call>
int Restarted(Call call)
{
    // Fits only calls that return 0 on success. One that returns a count, such as read, could be
    // repeated after succeeding if errno still held an old EINTR.
    int result = 0;
    do {
        result = call();
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

// The order matters: the device is identified first, then the hold is taken, and only then are the
// settings changed. An open refused because the line is in use thus leaves the other program's
// settings alone.
SerialPort::Opened SerialPort::Open(const char* name, bool exclusive)
{
    if (name == nullptr)
        return {nullptr, ERROR_INVALID_PARAMETER};
    // O_NONBLOCK keeps the open from waiting for a carrier, and DrainLocked and AdvanceWrite rely
    // on it later to get EAGAIN instead of blocking under the mutex. O_NOCTTY keeps the device
    // from becoming the process's controlling terminal.
    FileDescriptor device(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!device.Valid())
        return {nullptr, OpenError(errno)};
    FileDescriptor wakeUp(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeUp.Valid())
        return {nullptr, ERROR_GEN_FAILURE};

    termios settings{};
    // ENOTTY is no failure here: a device that is not a terminal still opens, but UsableLocked
    // then answers its calls with ERROR_INVALID_FUNCTION.
    const bool terminal = ::tcgetattr(device.Get(), &settings) == 0;
    if (!terminal && errno != ENOTTY)
        return {nullptr, OpenError(errno)};

    // The multiplexer opens a new pseudo-terminal that nobody is at the far
    // end of: no port.
    if (unsigned int number = 0; terminal && ::ioctl(device.Get(), TIOCGPTN, &number) == 0)
        return {nullptr, ERROR_FILE_NOT_FOUND};

    // The constructor copies the settings into found_ before MakeRaw changes them below; Close
    // needs that untouched copy. From here on the port owns both descriptors, so an early return
    // closes them and gives up whatever hold was taken.
    std::shared_ptr<SerialPort> port(new SerialPort(std::move(device), std::move(wakeUp), terminal, settings));
    if (exclusive) {
        if (const DWORD error = port->TakeHold(name); error != ERROR_SUCCESS)
            return {nullptr, error};
    }
    if (terminal) {
        MakeRaw(settings);
        if (::tcsetattr(port->device_.Get(), TCSANOW, &settings) != 0)
            return {nullptr, OpenError(errno)};
        // The control block starts from the real state of the lines. Where the query fails, as on
        // a pseudo-terminal, the initial values stay.
        int lines = 0;
        if (::ioctl(port->device_.Get(), TIOCMGET, &lines) == 0) {
            port->block_.fDtrControl = (lines & TIOCM_DTR) != 0 ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
            port->block_.fRtsControl = (lines & TIOCM_RTS) != 0 ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
        }
    }
    return {std::move(port), ERROR_SUCCESS};
}

SerialPort::SerialPort(FileDescriptor device, FileDescriptor wakeUp, bool terminal, const termios& found)
    : device_(std::move(device)), wakeUp_(std::move(wakeUp)), terminal_(terminal), found_(found),
      block_(InitialControlBlock())
{
}

SerialPort::~SerialPort()
{
    // Takes no lock, as nobody else can hold the object any more. After Close this finds nothing
    // left to release; it matters for an open that failed halfway through TakeHold.
    ReleaseHold();
}

DWORD SerialPort::TakeHold(const char* name)
{
    // flock belongs to the open file description, so it also refuses a second exclusive open
    // within this process. Each flag is set only once its lock is held, which lets ReleaseHold
    // undo exactly what was taken.
    if (::flock(device_.Get(), LOCK_EX | LOCK_NB) != 0)
        return OpenError(errno);
    flockHeld_ = true;
    // Keeps out programs that do not take the lock (except the superuser).
    if (::ioctl(device_.Get(), TIOCEXCL) == 0)
        ttyExclusive_ = true;
    else if (errno != ENOTTY)
        return OpenError(errno);
    // Programs that opened the line before us and take neither lock say so
    // in a lock file.
    return terminal_ ? uucpLock_.Take(name) : ERROR_SUCCESS;
}

void SerialPort::ReleaseHold()
{
    // Given up explicitly because the descriptor stays open after Close, and closing it is what
    // would otherwise end these locks. Clearing the flags makes a second call harmless.
    if (ttyExclusive_)
        ::ioctl(device_.Get(), TIOCNXCL);
    if (flockHeld_)
        ::flock(device_.Get(), LOCK_UN);
    ttyExclusive_ = flockHeld_ = false;
    uucpLock_.Release();
}

void SerialPort::Close()
{
    // The settings go back before the hold is released, so the next opener does not find the line
    // raw. A second Close skips that step and cannot overwrite what a later opener has set.
    const std::lock_guard lock(mutex_);
    // A name may lead to a terminal someone works in: it must not stay raw.
    // The bytes still on their way leave first, at the speed they were
    // written with: settings of another speed would garble their tail.
    if (terminal_ && !closed_ && !dead_)
        Restarted([&] { return ::tcsetattr(device_.Get(), TCSADRAIN, &found_); });
    closed_ = true;
    ReleaseHold();
    WakeWaiters();
}

void SerialPort::WakeWaiters()
{
    // Nothing reads the eventfd, so it stays readable after the first write: every thread in poll
    // wakes, and a later Sleep returns at once.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp_.Get(), &one, sizeof one);
}

void SerialPort::MarkDeadLocked()
{
    if (!dead_) {
        dead_ = true;
        WakeWaiters();
    }
}

DWORD SerialPort::FailLocked(int error)
{
    // Besides translating the error, this makes a lost device permanent: after one EIO the port is
    // dead, and later calls get ERROR_DEVICE_REMOVED without touching the descriptor.
    if (MeansDeviceGone(error)) {
        MarkDeadLocked();
        return ERROR_DEVICE_REMOVED;
    }
    if (error == EACCES || error == EPERM)
        return ERROR_ACCESS_DENIED;
    if (error == EINVAL)
        return ERROR_INVALID_PARAMETER; // a setting the driver refuses outright
    return ERROR_GEN_FAILURE;
}

DWORD SerialPort::UsableLocked() const
{
    // Closed is asked first, so a port that died and was then closed reports an invalid handle,
    // not a removed device.
    if (closed_)
        return ERROR_INVALID_HANDLE;
    if (!terminal_)
        return ERROR_INVALID_FUNCTION;
    if (dead_)
        return ERROR_DEVICE_REMOVED;
    return ERROR_SUCCESS;
}

DWORD SerialPort::CheckUsable()
{
    const std::lock_guard lock(mutex_);
    return UsableLocked();
}

DWORD SerialPort::DrainOutput()
{
    {
        const std::lock_guard lock(mutex_);
        if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
            return error;
    }
    // Outside the lock: the receive worker goes on reading meanwhile. The
    // descriptor stays open as long as this object lives.
    if (Restarted([&] { return ::tcdrain(device_.Get()); }) == 0)
        return ERROR_SUCCESS;
    // Saved before the mutex is taken, since locking may change errno. If the port was closed
    // during the wait, that is reported in place of the system's error.
    const int error = errno;
    const std::lock_guard lock(mutex_);
    return closed_ ? ERROR_OPERATION_ABORTED : FailLocked(error);
}

void SerialPort::DrainLocked()
{
    // Returns nothing, so callers check dead_ afterwards. It reads until EAGAIN, leaving no old
    // input in the system that would make the next poll for POLLIN return at once.
    std::array<std::uint8_t, 4096> chunk;
    while (!dead_) {
        const ssize_t count = ::read(device_.Get(), chunk.data(), chunk.size());
        if (count > 0) {
            received_ += queue_.Append(std::span(chunk).first(static_cast<std::size_t>(count)));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of file is a hang-up; any other error leaves the line
        // unusable, and retrying it would only spin.
        MarkDeadLocked();
    }
}

DWORD SerialPort::GetState(DCB& block)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    termios settings{};
    if (::tcgetattr(device_.Get(), &settings) != 0)
        return FailLocked(errno);
    // block_ supplies the fields termios cannot express; the live terminal settings are then laid
    // over it.
    block = block_;
    ReadLineSettings(settings, block);
    return ERROR_SUCCESS;
}

DWORD SerialPort::SetState(const DCB& block)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    if (!CanCarry(block))
        return ERROR_INVALID_PARAMETER;
    termios before{};
    if (::tcgetattr(device_.Get(), &before) != 0)
        return FailLocked(errno);
    termios wanted = before;
    WriteLineSettings(block, wanted);
    if (::tcsetattr(device_.Get(), TCSANOW, &wanted) != 0)
        return FailLocked(errno);
    // tcsetattr succeeds even if only some of the changes were made, so the settings are read back
    // and compared. If the driver did not take them, the earlier ones are restored and the block
    // is refused.
    termios taken{};
    if (::tcgetattr(device_.Get(), &taken) != 0)
        return FailLocked(errno);
    if (!TookLineSettings(wanted, taken)) {
        ::tcsetattr(device_.Get(), TCSANOW, &before);
        return ERROR_INVALID_PARAMETER;
    }
    if (const DWORD error = SetModemLineLocked(TIOCM_DTR, block.fDtrControl == DTR_CONTROL_ENABLE);
        error != ERROR_SUCCESS)
        return error;
    // Under RTS handshake the line is not forced to a level here.
    if (block.fRtsControl != RTS_CONTROL_HANDSHAKE) {
        if (const DWORD error = SetModemLineLocked(TIOCM_RTS, block.fRtsControl == RTS_CONTROL_ENABLE);
            error != ERROR_SUCCESS)
            return error;
    }
    // Stored last, so every earlier return leaves the previous block in place.
    block_ = block;
    return ERROR_SUCCESS;
}

DWORD SerialPort::SetModemLine(int modemLine, bool raised)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    return SetModemLineLocked(modemLine, raised);
}

DWORD SerialPort::SetModemLineLocked(int modemLine, bool raised)
{
    // TIOCMBIS and TIOCMBIC change only the given bit, leaving the other line as it is. A device
    // without modem lines counts as success, so SetState works on a pseudo-terminal too.
    if (::ioctl(device_.Get(), raised ? TIOCMBIS : TIOCMBIC, &modemLine) == 0 || MeansNoModemLines(errno))
        return ERROR_SUCCESS;
    return FailLocked(errno);
}

DWORD SerialPort::SetInputQueueSize(DWORD size)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    if (size == 0)
        return ERROR_INVALID_PARAMETER;
    queue_.SetCapacity(size);
    return ERROR_SUCCESS;
}

DWORD SerialPort::Purge(DWORD flags)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    // An unknown bit refuses the whole call before anything is discarded.
    if ((flags & ~(PURGE_TXCLEAR | PURGE_RXCLEAR)) != 0)
        return ERROR_INVALID_PARAMETER;
    if ((flags & PURGE_TXCLEAR) != 0 && ::tcflush(device_.Get(), TCOFLUSH) != 0)
        return FailLocked(errno);
    // Unread input sits in two places, the system's buffer and queue_, and both must be emptied.
    // received_ is not lowered, as it counts arrivals and not stored bytes.
    if ((flags & PURGE_RXCLEAR) != 0) {
        if (::tcflush(device_.Get(), TCIFLUSH) != 0)
            return FailLocked(errno);
        queue_.Clear();
    }
    return ERROR_SUCCESS;
}

DWORD SerialPort::SetEventMask(DWORD mask)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    // What has come so far is history: only later arrivals are reported.
    DrainLocked();
    if (dead_)
        return ERROR_DEVICE_REMOVED;
    eventMask_ = mask;
    // With 10 bytes received so far, both counters become 10 and a wait stays pending until
    // received_ reaches 11. The 10 bytes remain in the queue for reading.
    reported_ = received_;
    return ERROR_SUCCESS;
}

DWORD SerialPort::ClearErrors(DWORD& errors, COMSTAT& status)
{
    const std::lock_guard lock(mutex_);
    if (const DWORD error = UsableLocked(); error != ERROR_SUCCESS)
        return error;
    // Drained first so that the reported queue size includes bytes the system was still holding.
    DrainLocked();
    if (dead_)
        return ERROR_DEVICE_REMOVED;
    errors = queue_.TakeOverrun() ? CE_RXOVER : 0;
    int unsent = 0;
    if (::ioctl(device_.Get(), TIOCOUTQ, &unsent) != 0 || unsent < 0)
        unsent = 0;
    status = COMSTAT{0, static_cast<DWORD>(queue_.Size()), static_cast<DWORD>(unsent)};
    return ERROR_SUCCESS;
}

std::optional<Outcome> SerialPort::OperationEndedLocked() const
{
    // The same checks as UsableLocked, except that closing the port aborts an operation already
    // under way instead of calling its handle invalid.
    if (closed_)
        return Outcome{ERROR_OPERATION_ABORTED};
    if (!terminal_)
        return Outcome{ERROR_INVALID_FUNCTION};
    if (dead_)
        return Outcome{ERROR_DEVICE_REMOVED};
    return std::nullopt;
}

Progress SerialPort::AdvanceEventWait()
{
    const std::lock_guard lock(mutex_);
    if (auto ended = OperationEndedLocked())
        return {ended};
    if (eventMask_ == 0)
        return {Outcome{ERROR_INVALID_PARAMETER}};
    DrainLocked();
    if (dead_)
        return {Outcome{ERROR_DEVICE_REMOVED}};
    // Comparing counters rather than looking into queue_ reports arrivals even if a read has
    // already taken the bytes. With reported_ at 10 and three new bytes, received_ is 13: one wait
    // ends for all three, and the next needs a fourteenth.
    if ((eventMask_ & EV_RXCHAR) != 0 && received_ != reported_) {
        reported_ = received_;
        return {Outcome{ERROR_SUCCESS, 0, EV_RXCHAR}};
    }
    return {std::nullopt, POLLIN};
}

Progress SerialPort::AdvanceRead(std::span<std::uint8_t> buffer, DWORD& done)
{
    const std::lock_guard lock(mutex_);
    if (auto ended = OperationEndedLocked())
        return {ended};
    DrainLocked();
    if (dead_)
        return {Outcome{ERROR_DEVICE_REMOVED, done}};
    // A read ends successfully only when its buffer is full. For 8 bytes with 5 queued, done
    // becomes 5 and the read stays pending; the next call fills the remaining 3. An empty buffer
    // is complete at once. done must not exceed the buffer's size, or subspan is undefined.
    done += static_cast<DWORD>(queue_.Take(buffer.subspan(done)));
    if (done == buffer.size())
        return {Outcome{ERROR_SUCCESS, done}};
    return {std::nullopt, POLLIN};
}

Progress SerialPort::AdvanceWrite(std::span<const std::uint8_t> bytes, DWORD& sent)
{
    const std::lock_guard lock(mutex_);
    if (auto ended = OperationEndedLocked())
        return {ended};
    // sent carries progress between calls: if the device takes 60 of 100 bytes and then answers
    // EAGAIN, the next call resumes at byte 60. Success means the system has accepted the bytes;
    // DrainOutput waits until they have left.
    while (sent < bytes.size()) {
        const auto rest = bytes.subspan(sent);
        const ssize_t count = ::write(device_.Get(), rest.data(), rest.size());
        if (count > 0) {
            sent += static_cast<DWORD>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return {std::nullopt, POLLOUT};
        // A write that takes nothing and gives no error ends the operation, as repeating it could
        // loop forever under the mutex.
        return {Outcome{count == 0 ? ERROR_GEN_FAILURE : FailLocked(errno), sent}};
    }
    return {Outcome{ERROR_SUCCESS, sent}};
}

void SerialPort::Sleep(short events, const Deadline& deadline)
{
    // Polls without the mutex so that other calls can go on. The second entry is the eventfd that
    // Close and MarkDeadLocked write to. The result is not returned: the caller learns how things
    // stand by advancing its operation again.
    std::array<pollfd, 2> watched{{{device_.Get(), events, 0}, {wakeUp_.Get(), POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), PollTimeout(deadline));
    const bool gone = ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    // A wait that cannot sleep must not turn into a spin either.
    const bool cannotSleep = ready < 0 && errno != EINTR;
    // poll reports hang-up and error without being asked for them. Marking the port dead also
    // wakes the other sleepers. An interrupted poll changes nothing and is just an early return.
    if (gone || cannotSleep) {
        const std::lock_guard lock(mutex_);
        MarkDeadLocked();
    }
}

} // namespace serial
