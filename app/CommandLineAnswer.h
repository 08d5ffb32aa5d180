#pragma once
// What vlagomer answers on its command line (help, the version, a refused
// argument) before any window opens. POSIX: standard output, or standard
// error for a refusal. Windows: a message box, since a program without a
// console has nowhere else a user would see it.
#include <string>

enum class AnswerKind { Information, Refusal };

void ShowCommandLineAnswer(const std::string& text, AnswerKind kind);

// A terminal's text, wrapped to its width, as a box shows it: the lines a
// paragraph or an option's description goes on in are joined, and an
// option's description follows it after a dash.
std::string BoxParagraphs(const std::string& terminalText);
