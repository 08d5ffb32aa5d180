#pragma once
// The calls that drain a terminal's output and set its settings, as the
// serial layer makes them, recorded in order: on a pseudo-terminal output
// leaves at once, so the order of the calls is what a test can see. A test
// that names this file gets the recording; the calls still reach the system.
#include <string>
#include <vector>

namespace serial::testing {

// "drain" for tcdrain, "drain" and "set" for tcsetattr(TCSADRAIN), "set" for
// tcsetattr(TCSANOW); and what a test notes itself. Any thread.
std::vector<std::string> TerminalCalls();
void NoteTerminalCall(const std::string& note);
void ForgetTerminalCalls();

} // namespace serial::testing
