/*
 * Builds a dialog from remembered settings and, once it has closed, takes back the folder, file
 * and type for the next one. The state lives here, since no dialog outlasts its use.
 */
#include "app/FileDialogPerUse.h"

namespace {

const QStringList GradeFileFilters = {QStringLiteral("Списоки сортов (*.lbr)"), QStringLiteral("Все файлы (*)")};

} // namespace

// chosenFilter_ reads filters_, so filters_ must stay declared before it.
FileDialogPerUse::FileDialogPerUse(QWidget* owner, const char* name, QFileDialog::AcceptMode mode,
                                   QStringList filters)
    : owner_(owner), name_(name), mode_(mode), filters_(filters.isEmpty() ? GradeFileFilters : std::move(filters)),
      chosenFilter_(filters_.constFirst())
{
}

std::unique_ptr<QFileDialog> FileDialogPerUse::Build() const
{
    auto dialog = std::make_unique<QFileDialog>(owner_);
    dialog->setObjectName(QLatin1String(name_));
    dialog->setAcceptMode(mode_);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters_);
    dialog->selectNameFilter(chosenFilter_);
    // saveGradeTable asks about overwriting itself, after the extension is added to the name.
    if (mode_ == QFileDialog::AcceptSave)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDirectory(folder_);
    // A file chosen before wins over the offered name.
    if (!lastChosen_.isEmpty())
        dialog->selectFile(lastChosen_);
    else if (!offeredName_.isEmpty())
        dialog->selectFile(offeredName_);
    return dialog;
}

void FileDialogPerUse::Remember(const QFileDialog& dialog, const QString* chosen)
{
    // The folder is kept even after a cancel, the file and its type only after a choice.
    folder_ = dialog.directory().absolutePath();
    if (chosen != nullptr) {
        lastChosen_ = *chosen;
        chosenFilter_ = dialog.selectedNameFilter();
    }
}
