/*
 * Sends each warning, question and file choice through one replaceable set of functions, which
 * starts out as the modal boxes and dialogs. The set is looked up at every call, so a replacement
 * takes effect from the next prompt on.
 */
#include "app/Prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

const char* const LastChosenProperty = "lastChosenFile";

int ShowBox(const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Warning!"), text, buttons);
    return box.exec();
}

// Created on first use and shared by the whole program; access is not locked.
Prompts& CurrentPrompts()
{
    static Prompts prompts = ModalPrompts();
    return prompts;
}

} // namespace

Prompts ModalPrompts()
{
    // A question counts as agreed only when Yes is the result; every other way of ending the box
    // gives false.
    return {
        [](const QString& text) { ShowBox(text, QMessageBox::Ok); },
        [](const QString& question) { return ShowBox(question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes; },
        [](QFileDialog& dialog) -> std::optional<QString> {
            // An accepted dialog with no file selected counts as cancelled, which also keeps
            // constFirst() off an empty list.
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            return dialog.selectedFiles().constFirst();
        },
    };
}

// All three functions must be set, since calling an empty std::function throws. Keep the returned
// set to put it back later.
Prompts SetPrompts(Prompts prompts)
{
    Prompts previous = std::move(CurrentPrompts());
    CurrentPrompts() = std::move(prompts);
    return previous;
}

void ShowWarning(const QString& text)
{
    CurrentPrompts().Warn(text);
}

bool AskWarningYesNo(const QString& question)
{
    return CurrentPrompts().AskYesNo(question);
}

// The last choice is a dynamic property of the dialog object, so it lasts as long as that object.
// Cancelling leaves the earlier choice in place.
std::optional<QString> ChooseFile(QFileDialog& dialog)
{
    const QString last = dialog.property(LastChosenProperty).toString();
    if (!last.isEmpty())
        dialog.selectFile(last);
    std::optional<QString> chosen = CurrentPrompts().ChooseFile(dialog);
    if (chosen)
        dialog.setProperty(LastChosenProperty, *chosen);
    return chosen;
}
