#pragma once
// The terminal vlagomer-cli runs in, as each system has it: whether standard
// output and standard error reach one, the user's requests to stop, and the
// console made ready for the program's text (UTF-8 throughout).

// Called first thing in main.
// POSIX: a reader that goes away makes writes fail with EPIPE rather than end
// the process unseen, with the port's lock file left behind.
// Windows: a console shows UTF-8 (its code page is put back at exit);
// standard output and error pass their bytes unchanged, "\n" stays "\n" in a
// file or a pipe; a console on standard error takes the progress bar's
// control sequences. Standard output and error that reach a console get a
// buffer: what must show at once is flushed.
void PrepareConsole();

// Whether the text goes to a terminal (Windows: a console) rather than to a
// file, a pipe or the null device.
bool StandardOutputIsTerminal();
// Whether standard error is a terminal that draws the progress bar
// (Windows: a console that takes its control sequences).
bool StandardErrorIsTerminal();

// `onStop` is called on Ctrl+C and on a request to end: POSIX SIGINT and
// SIGTERM; Windows Ctrl+C, Ctrl+Break and the console window closed. It runs
// in a signal handler or a thread of the system's, so it may do no more than
// set a lock-free atomic flag. On Windows, after the console window is closed
// the process has a few seconds to end before the system ends it.
void CatchStopRequests(void (*onStop)());
