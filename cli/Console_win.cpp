#include "cli/Console.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace {

std::atomic<void (*)()> stopHandler{nullptr};

// Larger than any line the program writes.
constexpr std::size_t ConsoleBufferSize = 64 * 1024;

// What PrepareConsole changed, put back at exit: the console is shared with
// the shell that started the program.
UINT originalOutputCodePage = 0;
HANDLE errorConsole = nullptr;
DWORD originalErrorMode = 0;

// A console handle, not a file, a pipe or NUL (which _isatty also takes for
// a terminal, being a character device).
bool IsConsole(DWORD standardHandle, DWORD* mode = nullptr)
{
    DWORD consoleMode = 0;
    const bool console = ::GetConsoleMode(::GetStdHandle(standardHandle), &consoleMode) != 0;
    if (mode != nullptr)
        *mode = consoleMode;
    return console;
}

void RestoreConsole()
{
    // The UTF-8 text still buffered goes out while the console still reads UTF-8.
    std::fflush(stdout);
    std::fflush(stderr);
    if (originalOutputCodePage != 0)
        ::SetConsoleOutputCP(originalOutputCodePage);
    if (errorConsole != nullptr)
        ::SetConsoleMode(errorConsole, originalErrorMode);
}

BOOL WINAPI ConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (void (*const onStop)() = stopHandler.load())
            onStop();
        // Returning ends the process at once after a close: waiting here
        // lets the session close the port and main return first, until the
        // system's own time-out ends the process.
        if (event == CTRL_CLOSE_EVENT)
            ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void PrepareConsole()
{
    // No "\r\n" for "\n" and no stop at a ^Z: the grade list file's bytes and
    // the readings' lines come out as on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    const bool outputConsole = IsConsole(STD_OUTPUT_HANDLE);
    DWORD errorMode = 0;
    const bool errorIsConsole = IsConsole(STD_ERROR_HANDLE, &errorMode);
    if (!outputConsole && !errorIsConsole)
        return;
    // The C runtime hands an unbuffered stream's text to the console in
    // pieces that may split a UTF-8 character, which the console then shows
    // as garbage: a stream that reaches a console gets a buffer, and the
    // program flushes what must show at once (std::cerr flushes each piece).
    if (outputConsole)
        std::setvbuf(stdout, nullptr, _IOFBF, ConsoleBufferSize);
    if (errorIsConsole)
        std::setvbuf(stderr, nullptr, _IOFBF, ConsoleBufferSize);
    if (const UINT codePage = ::GetConsoleOutputCP(); codePage != 0 && codePage != CP_UTF8
        && ::SetConsoleOutputCP(CP_UTF8))
        originalOutputCodePage = codePage;
    // "\033[K" of the progress bar; a console too old for it shows no bar.
    if (errorIsConsole && (errorMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0
        && ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), errorMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        errorConsole = ::GetStdHandle(STD_ERROR_HANDLE);
        originalErrorMode = errorMode;
    }
    std::atexit(RestoreConsole);
}

bool StandardOutputIsTerminal()
{
    return IsConsole(STD_OUTPUT_HANDLE);
}

bool StandardErrorIsTerminal()
{
    DWORD mode = 0;
    return IsConsole(STD_ERROR_HANDLE, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void CatchStopRequests(void (*onStop)())
{
    stopHandler.store(onStop);
    // Once: every handler added is one more call on each event.
    [[maybe_unused]] static const BOOL added = ::SetConsoleCtrlHandler(ConsoleControl, TRUE);
}
