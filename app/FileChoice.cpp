#include "app/FileChoice.h"

#include <QFileDialog>

namespace {

const char* const LastChosenProperty = "lastChosenFile";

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

std::optional<QString> ChooseFile(QFileDialog& dialog)
{
    const QString last = dialog.property(LastChosenProperty).toString();
    if (!last.isEmpty())
        dialog.selectFile(last);
    std::optional<QString> chosen = CurrentChooser()(dialog);
    if (chosen)
        dialog.setProperty(LastChosenProperty, *chosen);
    return chosen;
}
