#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array Watched{SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read on the user-interface thread: a write to a
// pipe is all a signal handler may safely do. Made once, kept for the run.
int Pipe[2] = {-1, -1};

// What each signal did before the watch, put back after it.
std::array<struct sigaction, Watched.size()> Before{};

void Note(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end))
{
    if (Pipe[0] < 0 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(Pipe[0], bytes, sizeof bytes) > 0) {
        }
        end_();
    });
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Watched.size(); ++i) {
        ::sigaction(Watched[i], nullptr, &Before[i]);
        // Ignored by whoever started the program (nohup, for one): it stays so.
        if (Before[i].sa_handler != SIG_IGN)
            ::sigaction(Watched[i], &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    // A signal after the watch is gone acts as it would have without it.
    if (notifier_ == nullptr)
        return;
    for (std::size_t i = 0; i < Watched.size(); ++i)
        ::sigaction(Watched[i], &Before[i], nullptr);
}
