#pragma once
// Refusals and questions: a message box titled "Warning!" without owner
// window. The handler waits until it is closed, while the main window stays
// usable and the exchange ticks go on.
#include <QString>

#include <functional>

enum class WarningAnswer { Yes, No, Cancel };

struct WarningBoxes {
    std::function<void(const QString& text)> Show; // with an OK button
    std::function<bool(const QString& text)> Ask;  // Yes and No; true for Yes
    // "Да", "Нет" and "Отмена"; a box closed without an answer, or one that
    // nobody shows, is Cancel.
    std::function<WarningAnswer(const QString& text)> AskOrCancel = [](const QString&) {
        return WarningAnswer::Cancel;
    };
};

// Replaces how the boxes are shown (tests answer them instead of a user);
// returns the boxes that were in use.
WarningBoxes SetWarningBoxes(WarningBoxes boxes);

void ShowWarning(const QString& text);
bool AskWarning(const QString& text);
WarningAnswer AskWarningOrCancel(const QString& text);
