/*
 * Draws a one-line bar on standard error, each Show going back to the start of the line and
 * writing over the last text. Show marks the line as open; End, which the destructor also calls,
 * closes it with one newline and does nothing when no line is open.
 */
#include "cli/ProgressBar.h"

#include "cli/Console.h"
#include "cli/Messages.h"

#include <algorithm>
#include <cstdio>

std::string ProgressBarText(int done, int total, MessageLanguage language)
{
    const std::string count = std::to_string(done);
    if (total <= 0)
        return Messages(language)(Message::ProgressSoFar, {count});
    constexpr int Width = 30;
    // 12 of 31 gives 12 * 30 / 31 = 11 marks and 19 blanks.
    const int filled = std::clamp(done * Width / total, 0, Width);
    return "[" + std::string(static_cast<std::size_t>(filled), '#')
           + std::string(static_cast<std::size_t>(Width - filled), ' ') + "] "
           + Messages(language)(Message::ProgressOfTotal, {count, std::to_string(total)});
}

ProgressBar::ProgressBar(MessageLanguage language) : language_(language), terminal_(StandardErrorIsTerminal()) {}

ProgressBar::~ProgressBar()
{
    End();
}

void ProgressBar::End()
{
    if (drawn_) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    drawn_ = false;
}

void ProgressBar::Show(int done, int total)
{
    if (!terminal_)
        return;
    // Clears what a longer text before it left on the line.
    std::fprintf(stderr, "\r%s\033[K", ProgressBarText(done, total, language_).c_str());
    // Standard error has a buffer on a Windows console.
    std::fflush(stderr);
    drawn_ = true;
}
