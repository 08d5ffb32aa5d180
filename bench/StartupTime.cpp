/*
 * Times how long a program takes to show a window, by launching it and watching the X root window
 * for map events. MeasureStartup connects and selects the events before the first launch; each
 * TimeOneStart then spawns the child, matches mapped windows to it by process id, and stops and
 * reaps it. Failures inside a start travel as exceptions and end up as text in the returned
 * figures, next to the times already taken.
 */
#include "bench/StartupTime.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to the child by Spawn, so the setenv in MeasureStartup reaches the program.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The timeout message spells out 20 s by itself; change both together.
constexpr std::chrono::seconds MappingTimeLimit(20);

// xcb_connect returns a connection object even when it fails, so the destructor has one to release
// on the early return too.
struct Connection {
    xcb_connection_t* x = nullptr;
    ~Connection() { xcb_disconnect(x); }
};

xcb_atom_t Atom(xcb_connection_t* x, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                                               &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The process that owns a window, as the toolkit announces it.
pid_t WindowProcess(xcb_connection_t* x, xcb_window_t window, xcb_atom_t pidAtom)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, cookie, nullptr), &std::free);
    // One 32-bit value was asked for, so a good answer is 4 bytes long. Otherwise 0 comes back,
    // which matches no child; the window may already be gone.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

pid_t Spawn(const std::string& program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawn returns its error code, so that value is reported rather than errno.
    const int error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    return child;
}

// The child's CPU time in milliseconds.
double Stop(pid_t child)
{
    ::kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and gives the usage of this child, where getrusage would lump all the
    // starts together.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto milliseconds = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

struct OneStart {
    double Milliseconds = 0.0;
    double CpuMilliseconds = 0.0;
};

// From the exec to the first mapping of a window of the child.
OneStart TimeOneStart(xcb_connection_t* x, xcb_atom_t pidAtom, const std::string& program)
{
    const Clock::time_point started = Clock::now();
    const pid_t child = Spawn(program);
    const Clock::time_point limit = started + MappingTimeLimit;
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            // Taken before WindowProcess asks the server, so that round trip is not counted in the
            // start-up time.
            const Clock::time_point seen = Clock::now();
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            // The top bit marks events sent by another client and is masked off.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (WindowProcess(x, mapped->window, pidAtom) == child) {
                const double cpu = Stop(child);
                return {std::chrono::duration<double, std::milli>(seen - started).count(), cpu};
            }
        }
        if (xcb_connection_has_error(x)) {
            Stop(child);
            throw std::runtime_error("the connection to the display broke");
        }
        int status = 0;
        // A match here has already reaped the child, so Stop must not be called: the pid may
        // belong to another process by then.
        if (::waitpid(child, &status, WNOHANG) == child)
            throw std::runtime_error(program + " ended before its window was shown");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
        if (left.count() <= 0) {
            Stop(child);
            throw std::runtime_error(program + " showed no window within 20 s");
        }
        // The wait is 100 ms at most, so a child that dies without causing an event is noticed
        // soon.
        pollfd readable{xcb_get_file_descriptor(x), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    }
}

} // namespace

StartupFigures MeasureStartup(const std::string& program, int starts)
{
    StartupFigures figures;
    Connection connection{xcb_connect(nullptr, nullptr)};
    xcb_connection_t* const x = connection.x;
    if (xcb_connection_has_error(x)) {
        figures.Failure = "cannot connect to the display";
        return figures;
    }
    const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &watch);
    const xcb_atom_t pidAtom = Atom(x, "_NET_WM_PID");
    xcb_flush(x);

    // The program runs on the display whatever the benchmark itself was told.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    try {
        // Pass 0 is the unrecorded warm-up: with starts = 5 the program runs six times and five
        // figures are kept.
        for (int n = 0; n <= starts; ++n) {
            const OneStart start = TimeOneStart(x, pidAtom, program);
            if (n > 0) {
                figures.Milliseconds.push_back(start.Milliseconds);
                figures.CpuMilliseconds.push_back(start.CpuMilliseconds);
            }
        }
    } catch (const std::exception& error) {
        figures.Failure = error.what();
    }
    return figures;
}
