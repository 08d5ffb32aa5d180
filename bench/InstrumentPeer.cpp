/*
 * Answers polls on a pseudo-terminal from a background thread and keeps the times for the
 * benchmark. The constructor sets up the pipe before starting the thread; Serve waits on line and
 * pipe together, cuts the bytes into frames and has AnswerPoll reply to polls. HangUp writes to
 * the pipe and joins the thread. The recorded lists and the failure text have no lock, so that
 * join is what makes them readable.
 */
#include "bench/InstrumentPeer.h"

#include "bench/CpuClock.h"
#include "sim/FrameReader.h"
#include "sim/StartingState.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace {

// 15 °C: (15 + 273) * 65536 / 415 in the frame's raw temperature units.
constexpr std::uint16_t FifteenDegrees = 45480;
// About 0.1013 °C, more than the indicator's last digit.
constexpr std::uint16_t TemperatureStep = 16;

constexpr std::size_t ExpectedPolls = 8192;

[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

sim::StatusFrame InstrumentPeer::ReplyFrame(std::size_t n)
{
    static const sim::InstrumentState atRest = sim::MakeStartingState({});
    sim::InstrumentState state = atRest;
    state.W = 1234;
    // The highest value is 45480 + 199 * 16 = 48664, which fits in 16 bits; reply 200 starts again
    // at 45480.
    state.T = static_cast<std::uint16_t>(FifteenDegrees + (n % ReplyCycle) * TemperatureStep);
    return sim::BuildStatusFrame(state);
}

InstrumentPeer::InstrumentPeer()
    : terminal_(sim::OpenPseudoTerminal())
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        ThrowErrno("cannot make a pipe");
    stopReceiver_.Reset(ends[0]);
    stopSender_.Reset(ends[1]);
    pollArrivals_.reserve(ExpectedPolls);
    replyWrites_.reserve(ExpectedPolls);
    std::promise<pid_t> started;
    std::future<pid_t> threadId = started.get_future();
    thread_ = std::thread([this, &started] {
        started.set_value(::gettid());
        Serve();
    });
    // Blocks until the thread has published its kernel id, which gettid gives only for the calling
    // thread.
    threadId_ = threadId.get();
    cpuClock_ = ThreadCpuClock(thread_);
}

InstrumentPeer::~InstrumentPeer()
{
    HangUp();
}

void InstrumentPeer::HangUp()
{
    // Makes a second call, such as the destructor's after an explicit one, do nothing.
    if (!thread_.joinable())
        return;
    const char stop = 1;
    while (::write(stopSender_.Get(), &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    // Comes after the join, since Serve uses the descriptor until it returns.
    terminal_ = {};
}

void InstrumentPeer::Serve()
{
    sim::FrameReader reader;
    std::array<std::uint8_t, 256> incoming{};
    try {
        while (true) {
            std::array<pollfd, 2> waits{{{terminal_.Line.Get(), POLLIN, 0}, {stopReceiver_.Get(), POLLIN, 0}}};
            if (::poll(waits.data(), waits.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                ThrowErrno("cannot wait for the line");
            }
            // Checked before the line, so a stop wins over polls still waiting to be read.
            if (waits[1].revents != 0)
                return;
            // Taken before the read; polls completed by the same read share this time.
            const Clock::time_point woken = Clock::now();
            const ssize_t count = ::read(terminal_.Line.Get(), incoming.data(), incoming.size());
            if (count < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                ThrowErrno("cannot read the line");
            }
            for (const auto& frame : reader.Feed({incoming.data(), static_cast<std::size_t>(count)})) {
                if (frame.front() != sim::CodePoll)
                    continue;
                pollArrivals_.push_back(woken);
                AnswerPoll();
            }
        }
    } catch (const std::exception& error) {
        // An exception leaving the thread function would end the process, so its text is kept for
        // Failure.
        failure_ = error.what();
    }
}

void InstrumentPeer::AnswerPoll()
{
    // The count of replies so far is this one's number; the entry is added only after the last
    // byte is written.
    const sim::StatusFrame reply = ReplyFrame(replyWrites_.size());
    WriteAll(reply.data(), reply.size());
    replyWrites_.push_back(Clock::now());
}

void InstrumentPeer::WriteAll(const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(terminal_.Line.Get(), bytes, count);
        if (written >= 0) {
            bytes += written;
            count -= static_cast<std::size_t>(written);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            ThrowErrno("cannot write the line");
        // The line is full: wait for room, then go on from the first unwritten byte.
        pollfd room{terminal_.Line.Get(), POLLOUT, 0};
        if (::poll(&room, 1, -1) < 0 && errno != EINTR)
            ThrowErrno("cannot wait for room on the line");
    }
}
