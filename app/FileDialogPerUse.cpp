/*
 * Builds a configured file dialog from the folder and file name kept between uses, and updates
 * both after the dialog has closed.
 */
#include "app/FileDialogPerUse.h"

namespace {

const QString GradeFileFilters[] = {QStringLiteral("Списоки сортов (*.lbr)"), QStringLiteral("Все файлы (*)")};

} // namespace

FileDialogPerUse::FileDialogPerUse(QWidget* owner, const char* name, QFileDialog::AcceptMode mode)
    : owner_(owner), name_(name), mode_(mode)
{
}

std::unique_ptr<QFileDialog> FileDialogPerUse::Build() const
{
    auto dialog = std::make_unique<QFileDialog>(owner_);
    dialog->setObjectName(QLatin1String(name_));
    dialog->setAcceptMode(mode_);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({GradeFileFilters[0], GradeFileFilters[1]});
    // The dialog's own overwrite question is turned off: saveGradeTable asks it instead, once
    // WithGradeListExtension has settled the final path.
    if (mode_ == QFileDialog::AcceptSave)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDirectory(folder_);
    if (!lastChosen_.isEmpty())
        dialog->selectFile(lastChosen_);
    return dialog;
}

void FileDialogPerUse::Remember(const QFileDialog& dialog, const QString* chosen)
{
    folder_ = dialog.directory().absolutePath();
    if (chosen != nullptr)
        lastChosen_ = *chosen;
}
