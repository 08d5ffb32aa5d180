#pragma once
// The file dialogs of the grade page, shown modally. Tests replace how a
// dialog is answered instead of waiting on it.
#include <QString>

#include <functional>
#include <optional>

class FileDialogPerUse;
class QFileDialog;

// Shows the dialog; the chosen file's path, or nothing when cancelled.
using FileChooser = std::function<std::optional<QString>(QFileDialog& dialog)>;

FileChooser ModalFileChooser();

// Replaces the chooser in use; returns the one replaced.
FileChooser SetFileChooser(FileChooser chooser);

// Builds the dialog, offering the name chosen last in it, shows it and
// destroys it; the choice is remembered for the next time.
std::optional<QString> ChooseFile(FileDialogPerUse& dialog);
