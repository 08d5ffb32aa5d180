#pragma once
// A progress bar on standard error, redrawn in place, shown only when
// standard error is a terminal: a script's log gets no control characters.
#include "cli/MessageLanguage.h"

#include <string>

// "[##########          ] 12/31 rows"; with total 0, "12 rows" (in Russian
// "12/31 строк", "строк: 12").
std::string ProgressBarText(int done, int total, MessageLanguage language);

class ProgressBar {
public:
    explicit ProgressBar(MessageLanguage language);
    ~ProgressBar(); // ends the bar's line

    void Show(int done, int total);
    // Ends the bar's line if one was drawn, before other text goes out.
    void End();

private:
    MessageLanguage language_;
    bool terminal_;
    bool drawn_ = false;
};
