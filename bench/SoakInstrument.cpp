/*
 * Plays the instrument on one end of a pseudo-terminal from a background thread, which reads
 * frames, answers them and writes the planned bursts when they fall due. Faults and the quiet mark
 * go in, and finished replies come out, under one mutex; a byte on a pipe ends the thread. Each
 * Plug needs an Unplug before the next one, while the reply number and the poll count run on
 * across replugs.
 */
#include "bench/SoakInstrument.h"

#include "sim/FrameReader.h"
#include "sim/InstrumentFrames.h"
#include "sim/StartingState.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Outgoing {
    Clock::time_point Due;
    std::vector<std::uint8_t> Bytes;
    std::optional<SoakInstrument::SentReply> Completes; // on the reply's last burst
};

} // namespace

SoakInstrument::SoakInstrument(std::string linkPath, std::uint32_t seed)
    : linkPath_(std::move(linkPath)), instrument_(sim::MakeStartingState({})), random_(seed)
{
}

SoakInstrument::~SoakInstrument()
{
    Unplug();
}

void SoakInstrument::Plug()
{
    terminal_ = sim::OpenPseudoTerminal();
    // create_symlink fails if the name exists, and Unplug leaves the old link behind, so that goes
    // first.
    std::filesystem::remove(linkPath_);
    std::filesystem::create_symlink(terminal_.Path, linkPath_);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the stop pipe");
    stopReceiver_.Reset(pipe[0]);
    stopSender_.Reset(pipe[1]);
    // The thread gets plain descriptor numbers, so the members that own them must stay open until
    // it is joined.
    thread_ = std::thread([this, line = terminal_.Line.Get(), stop = stopReceiver_.Get()] { Serve(line, stop); });
}

void SoakInstrument::Unplug()
{
    if (!thread_.joinable())
        return;
    // The byte wakes poll in Serve. Closing anything before the join would pull the descriptors
    // from under a running thread.
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopSender_.Get(), &stop, 1);
    thread_.join();
    terminal_ = {};
    stopReceiver_.Reset();
    stopSender_.Reset();
}

void SoakInstrument::SetFaults(const sim::ReplyFaults& faults, bool quiet)
{
    const std::lock_guard lock(mutex_);
    faults_ = faults;
    quiet_ = quiet;
}

std::vector<SoakInstrument::SentReply> SoakInstrument::TakeSent()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(sent_, {});
}

void SoakInstrument::Serve(int line, int stop)
{
    sim::FrameReader reader;
    std::deque<Outgoing> outgoing;
    for (;;) {
        int timeout = -1;
        if (!outgoing.empty()) {
            // Rounded up, since 0.4 ms cut to 0 would make poll return at once and spin until the
            // burst is due.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(outgoing.front().Due - Clock::now());
            timeout = static_cast<int>(std::max<long>(0, left.count()));
        }
        pollfd watched[2] = {{line, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(watched, 2, timeout) < 0 && errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;
        if ((watched[0].revents & POLLIN) != 0) {
            std::uint8_t chunk[512];
            const ssize_t count = ::read(line, chunk, sizeof chunk);
            if (count <= 0 && errno != EAGAIN && errno != EINTR)
                return;
            for (const auto& frame : reader.Feed(std::span(chunk, static_cast<std::size_t>(std::max<ssize_t>(count, 0))))) {
                if (frame.front() == sim::CodePoll)
                    ++polls_;
                // Runs from 1 to 30000 and back to 1. Each frame uses up a number, even one that
                // gets no status reply, so the numbers sent can have gaps.
                number_ = number_ % NumberCycle + 1;
                instrument_.State().N3 = number_;
                const std::vector<std::uint8_t> reply = instrument_.HandleFrame(frame);
                if (reply.size() != sim::StatusFrameBytes)
                    continue;
                sim::ReplyFaults faults;
                bool quiet = false;
                {
                    // The mark is copied together with the faults at planning time, so a later
                    // SetFaults does not relabel replies already queued.
                    const std::lock_guard lock(mutex_);
                    faults = faults_;
                    quiet = quiet_;
                }
                const auto now = Clock::now();
                std::vector<sim::Burst> bursts = sim::PlanReply(reply, faults, random_);
                for (std::size_t i = 0; i < bursts.size(); ++i) {
                    Outgoing next{now + bursts[i].At, std::move(bursts[i].Bytes), std::nullopt};
                    // The last burst alone carries the number; a plan with no bursts reports none.
                    if (i + 1 == bursts.size())
                        next.Completes = SentReply{number_, quiet};
                    outgoing.push_back(std::move(next));
                }
            }
        }
        while (!outgoing.empty() && outgoing.front().Due <= Clock::now()) {
            Outgoing& due = outgoing.front();
            const ssize_t written = ::write(line, due.Bytes.data(), due.Bytes.size());
            if (written < 0 && errno == EAGAIN)
                break;
            if (written < 0 && errno != EINTR)
                return;
            // A short write keeps the rest: of 20 bytes with 12 taken, 8 stay at the front and go
            // out before any later burst.
            if (written > 0)
                due.Bytes.erase(due.Bytes.begin(), due.Bytes.begin() + written);
            if (!due.Bytes.empty())
                continue;
            if (due.Completes) {
                const std::lock_guard lock(mutex_);
                sent_.push_back(*due.Completes);
            }
            outgoing.pop_front();
        }
    }
}
