#pragma once
// The questions and refusals the window puts to the user: message boxes
// titled "Warning!" without an owner window, and the file dialogs. Tests
// replace them with answers of their own instead of a modal wait.
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

struct Prompts {
    std::function<void(const QString& text)> Warn;          // OK only
    std::function<bool(const QString& question)> AskYesNo;  // true: Yes
    // Shows the dialog; the chosen file's path, or nothing when cancelled.
    std::function<std::optional<QString>(QFileDialog& dialog)> ChooseFile;
};

// The system's own boxes and the dialogs shown modally.
Prompts ModalPrompts();

// Replaces the prompts in use; returns the ones replaced.
Prompts SetPrompts(Prompts prompts);

void ShowWarning(const QString& text);
bool AskWarningYesNo(const QString& question);

// Offers the name chosen last in this dialog, then shows it. The dialog
// remembers the new choice for the next time.
std::optional<QString> ChooseFile(QFileDialog& dialog);
