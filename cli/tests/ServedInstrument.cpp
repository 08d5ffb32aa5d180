/*
 * Plays the instrument's side of a serial line on a thread of its own. Bytes read from the
 * pseudo-terminal are gathered into frames; each goes to the test's rule, then to the instrument,
 * whose reply is written back. The thread alone uses the instrument once started, and a pipe wakes
 * it for the end.
 */
#include "cli/tests/ServedInstrument.h"

#include "sim/FrameReader.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

ServedInstrument::ServedInstrument(sim::InstrumentState state, FrameRule rule)
    : instrument_(std::move(state)), rule_(std::move(rule)), terminal_(sim::OpenPseudoTerminal()),
      path_(terminal_.Path)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make the stop pipe");
    stopReceiver_.Reset(pipe[0]);
    stopSender_.Reset(pipe[1]);
    // Started last, when all that Serve uses is in place.
    thread_ = std::thread([this] { Serve(); });
}

ServedInstrument::~ServedInstrument()
{
    // Serve waits without a timeout, so this byte is what ends it; the join must come before the
    // members go.
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopSender_.Get(), &stop, 1);
    thread_.join();
}

void ServedInstrument::Serve()
{
    sim::FrameReader reader;
    bool silent = false;
    for (;;) {
        pollfd watched[2] = {{terminal_.Line.Get(), POLLIN, 0}, {stopReceiver_.Get(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;
        std::uint8_t chunk[512];
        const ssize_t count = ::read(terminal_.Line.Get(), chunk, sizeof chunk);
        if (count <= 0) {
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return;
        }
        for (const std::vector<std::uint8_t>& frame : reader.Feed(std::span(chunk, static_cast<std::size_t>(count)))) {
            switch (rule_(frame, instrument_.State())) {
            case Then::Answer:
                break;
            case Then::FallSilent:
                // Lasts for good: later frames still reach the instrument, but get no reply.
                silent = true;
                break;
            case Then::Unplug:
                // Both of our ends go: the program's side hangs up.
                terminal_ = {};
                return;
            }
            // The rule has run already, so its change shows in this very reply.
            const std::vector<std::uint8_t> reply = instrument_.HandleFrame(frame);
            // A reply fits the terminal's buffer: it is written whole.
            if (!silent && !reply.empty())
                [[maybe_unused]] const ssize_t written = ::write(terminal_.Line.Get(), reply.data(), reply.size());
        }
    }
}
