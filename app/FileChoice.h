#pragma once
// The file dialogs of the grade page, shown modally. Tests replace how a
// dialog is answered instead of waiting on it.
#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

// Shows the dialog; the chosen file's path, or nothing when cancelled.
using FileChooser = std::function<std::optional<QString>(QFileDialog& dialog)>;

FileChooser ModalFileChooser();

// Replaces the chooser in use; returns the one replaced.
FileChooser SetFileChooser(FileChooser chooser);

// Offers the name chosen last in this dialog, then shows it. The dialog
// remembers the new choice for the next time.
std::optional<QString> ChooseFile(QFileDialog& dialog);
