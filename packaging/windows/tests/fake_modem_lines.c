/*
 * Loaded into Wine by the tests only (LD_PRELOAD), never into the program.
 *
 * A pseudo-terminal has no modem lines: the kernel refuses TIOCMGET,
 * TIOCMSET, TIOCMBIS and TIOCMBIC on it. Wine's serial driver takes that
 * refusal as a broken line: EscapeCommFunction fails, and a WaitCommEvent
 * ends at once with ERROR_OPERATION_ABORTED, over and over. A real port and
 * a USB adapter have the lines, so where the kernel refuses them this plays
 * lines that hold what was last set, with DSR, CTS and carrier up.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <unistd.h>

static int lines = TIOCM_DTR | TIOCM_RTS | TIOCM_DSR | TIOCM_CTS | TIOCM_CAR;

int ioctl(int fd, unsigned long request, ...)
{
    static int (*system_ioctl)(int, unsigned long, ...);
    if (system_ioctl == NULL)
        system_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");

    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);

    const int result = system_ioctl(fd, request, argument);
    const int error = errno;
    if (result == 0 || (error != EINVAL && error != ENOTTY) || !isatty(fd)) {
        errno = error;
        return result;
    }
    int *value = argument;
    switch (request) {
    case TIOCMGET: *value = lines; return 0;
    case TIOCMSET: lines = *value; return 0;
    case TIOCMBIS: lines |= *value; return 0;
    case TIOCMBIC: lines &= ~*value; return 0;
    default: errno = error; return result;
    }
}
