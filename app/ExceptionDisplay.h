#pragma once
// An error that a handler does not catch is shown to the user in a modal
// message box with its message, and the program goes on.
#include <QString>

#include <functional>

using ExceptionDisplay = std::function<void(const QString& message)>;

// Replaces how escaped errors are shown (tests record them instead of
// opening a box); returns the display that was in use.
ExceptionDisplay SetExceptionDisplay(ExceptionDisplay display);

void ShowException(const QString& message);

// Inside a catch block: shows the exception being handled. One that is not
// a standard exception is shown with an empty message.
void ShowCurrentException();

// Runs a handler; an exception escaping it is shown. False when one escaped.
template <class Handler>
bool RunHandler(Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
