/*
 * Runs a file dialog for one use: it is built, answered by the replaceable chooser, and read for
 * what the next use needs before it is destroyed.
 */
#include "app/FileChoice.h"

#include "app/FileDialogPerUse.h"

#include <QFileDialog>

namespace {

FileChooser& CurrentChooser()
{
    static FileChooser chooser = ModalFileChooser();
    return chooser;
}

} // namespace

FileChooser ModalFileChooser()
{
    return [](QFileDialog& dialog) -> std::optional<QString> {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
}

FileChooser SetFileChooser(FileChooser chooser)
{
    FileChooser previous = std::move(CurrentChooser());
    CurrentChooser() = std::move(chooser);
    return previous;
}

std::optional<QString> ChooseFile(FileDialogPerUse& dialog)
{
    const std::unique_ptr<QFileDialog> shown = dialog.Build();
    std::optional<QString> chosen = CurrentChooser()(*shown);
    // Called after a cancel too, with null: the folder browsed to is kept while the last chosen
    // name stays.
    dialog.Remember(*shown, chosen ? &*chosen : nullptr);
    return chosen;
}
