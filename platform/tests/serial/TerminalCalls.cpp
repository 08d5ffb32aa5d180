/*
 * Puts this program's own tcdrain and tcsetattr in front of the C library's: each calls the system
 * function first, then appends its note to a list shared under a mutex. The system call runs
 * outside the lock, so a drain that blocks holds up no other thread's notes.
 */
#include "platform/tests/serial/TerminalCalls.h"

#include <dlfcn.h>
#include <mutex>
#include <termios.h>

namespace serial::testing {
namespace {

std::mutex mutex;
std::vector<std::string> calls;

template <class Function>
Function* SystemCall(const char* name)
{
    // RTLD_NEXT looks past this program's own definition; finding that one again would recurse
    // without end.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

std::vector<std::string> TerminalCalls()
{
    const std::lock_guard lock(mutex);
    return calls;
}

void NoteTerminalCall(const std::string& note)
{
    const std::lock_guard lock(mutex);
    calls.push_back(note);
}

void ForgetTerminalCalls()
{
    const std::lock_guard lock(mutex);
    calls.clear();
}

} // namespace serial::testing

// Defined in the test program, these stand in for the C library's.
extern "C" int tcdrain(int fd)
{
    static auto* const system = serial::testing::SystemCall<int(int)>("tcdrain");
    const int result = system(fd);
    serial::testing::NoteTerminalCall("drain");
    return result;
}

extern "C" int tcsetattr(int fd, int when, const termios* settings) noexcept
{
    static auto* const system = serial::testing::SystemCall<int(int, int, const termios*)>("tcsetattr");
    const int result = system(fd, when, settings);
    // TCSAFLUSH waits for the output as TCSADRAIN does, so it notes a drain too.
    if (when != TCSANOW)
        serial::testing::NoteTerminalCall("drain");
    serial::testing::NoteTerminalCall("set");
    return result;
}
