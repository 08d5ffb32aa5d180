#pragma once
// A file dialog of the window, built for each use and destroyed as soon
// as it has closed. A dialog kept hidden between uses keeps its name field's
// completer, whose list pops up late, when the folder's listing arrives,
// after the dialog has gone: the popup then takes the main window's next
// click and keys. Built per use, nothing of it outlives its use, and a start
// of the program builds no dialog at all.
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <memory>

class FileDialogPerUse {
public:
    // `filters`: the file types offered, the first chosen at first; the grade
    // list files' without.
    FileDialogPerUse(QWidget* owner, const char* name, QFileDialog::AcceptMode mode, QStringList filters = {});

    // The folder the next dialog shows; after a use, the one it showed last.
    const QString& Folder() const { return folder_; }
    const char* Name() const { return name_; }
    void SetFolder(const QString& folder) { folder_ = folder; }
    // The file chosen last in this dialog, offered by the next one.
    const QString& LastChosen() const { return lastChosen_; }
    // The name of a file in Folder() the next dialog offers, in place of the
    // one chosen last.
    void Offer(const QString& fileName) { lastChosen_ = folder_ + QLatin1Char('/') + fileName; }
    // The file type chosen last, offered by the next dialog.
    const QString& ChosenFilter() const { return chosenFilter_; }
    // The name the dialog offers before any has been chosen.
    void SetOfferedName(const QString& name) { offeredName_ = name; }
    // The window the dialog shows over, from its next use on.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    std::unique_ptr<QFileDialog> Build() const;
    // What the closed dialog leaves for its next use.
    void Remember(const QFileDialog& dialog, const QString* chosen);

private:
    QWidget* owner_;
    const char* name_;
    QFileDialog::AcceptMode mode_;
    QStringList filters_;
    QString folder_;
    QString lastChosen_;
    QString chosenFilter_;
    QString offeredName_;
};
