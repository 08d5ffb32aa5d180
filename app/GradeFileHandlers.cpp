// Saving the grade table to a grade list file and loading it back, and the
// recovery file of a run ended from outside. fileLinesList is these
// operations' scratch list: it holds the lines saved or loaded last.
#include "app/FileChoice.h"
#include "app/MainWindow.h"
#include "app/SortsFolder.h"
#include "app/WarningBox.h"
#include "grades/GradeFileAccess.h"
#include "grades/GradeListFile.h"
#include "grades/GradeTable.h"
#include "grades/GradeTransfer.h"
#include "platform/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <iostream>

namespace {

// "Строки 3, 7: " for the rows of these saved lines.
QString RowsLead(const std::vector<int>& rowNumbers, const std::vector<std::size_t>& lines)
{
    QStringList rows;
    // The encoder reports positions in the saved list; rowNumbers turns them into grid rows, since
    // rows without a name are skipped. With rowNumbers {1, 3, 7} and lines {1, 2} the rows named
    // are 3 and 7.
    for (const std::size_t line : lines)
        rows.append(QString::number(rowNumbers[line]));
    const QString lead = rows.size() == 1 ? QStringLiteral("Строка ") : QStringLiteral("Строки ");
    return lead + rows.join(QStringLiteral(", ")) + QStringLiteral(": ");
}

// What was written otherwise than the table holds it; empty when nothing.
QString ChangedRowsText(const std::vector<int>& rowNumbers, const EncodedGradeList& encoded)
{
    QStringList parts;
    if (!encoded.LossyLines.empty())
        parts.append(RowsLead(rowNumbers, encoded.LossyLines)
                     + QStringLiteral("знаки, которых нет в кодировке Windows-1251, записаны в файл как \"?\"."));
    if (!encoded.SeparatorLines.empty())
        parts.append(RowsLead(rowNumbers, encoded.SeparatorLines)
                     + QStringLiteral("знак \";\" в имени записан в файл как \",\": он разделяет поля файла."));
    return parts.join(QLatin1Char('\n'));
}

} // namespace

void MainWindow::onSaveFileClicked(QObject*)
{
    saveGradeTable();
}

bool MainWindow::saveGradeTable()
{
    fileLinesList->clearLines();
    showGradeStatus(QString());
    statusBar->showMessage(QString());
    QStringList lines;
    std::vector<GradeRecord> records;
    std::vector<int> rowNumbers;
    for (int row = 1; row < GradeTableRows; ++row) {
        const GradeRecord record = gradeRow(row);
        if (!record.Name.isEmpty()) {
            lines.append(GradeListLine(record));
            records.push_back(record);
            rowNumbers.push_back(row);
        }
    }
    fileLinesList->setLines(lines);
    spareLabel->setText(QString::number(lines.size()));
    if (lines.isEmpty()) {
        ShowWarning(QStringLiteral("Список мест пуст"));
        return false;
    }

    const std::optional<QString> chosen = chooseGradeFile(saveDialog);
    if (!chosen)
        return false;
    const QString path = WithGradeListExtension(*chosen);
    if (QFileInfo::exists(path) && !AskWarning(QStringLiteral("Файл существует. Переписать?")))
        return false;
    const EncodedGradeList encoded = EncodeGradeList(records);
    SaveFileSafely(path, encoded.Bytes);
    gradeTableUnsaved_ = false;
    showGridFile(path);
    statusBar->showMessage(QStringLiteral("Файл сохранён: ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    if (const QString changed = ChangedRowsText(rowNumbers, encoded); !changed.isEmpty())
        ShowWarning(changed);
    return true;
}

std::optional<QString> MainWindow::chooseGradeFile(FileDialogPerUse& dialog)
{
    if (dialog.Folder() == sortsFolder_)
        CreateSortsFolder(sortsFolder_);
    std::optional<QString> chosen = ChooseFile(dialog);
    // Stored after a cancel as well, since ChooseFile updates the dialog's folder either way.
    choices_.SetFolder(QString::fromLatin1(dialog.Name()), dialog.Folder());
    return chosen;
}

bool MainWindow::mayReplaceGradeTable()
{
    if (!gradeTableUnsaved_)
        return true;
    switch (AskWarningOrCancel(QStringLiteral("Сохранить изменения в таблице сортов?"))) {
    case WarningAnswer::Yes:
        return saveGradeTable();
    case WarningAnswer::No:
        return true;
    case WarningAnswer::Cancel:
        break;
    }
    return false;
}

// A cancelled dialog or a file that cannot be read leaves the table and the
// scratch list as they were.
void MainWindow::onLoadFileClicked(QObject*)
{
    // The rows would be filled from the file and the instrument at once.
    if (gradeTransfer_->Downloading()) {
        ShowWarning(QString::fromUtf8(DownloadRunningText));
        return;
    }
    if (!mayReplaceGradeTable())
        return;
    showGradeStatus(QString());
    const std::optional<QString> chosen = chooseGradeFile(openDialog);
    if (!chosen)
        return;
    fillGradeTable(ReadGradeListFileLines(*chosen));
    gradeTableUnsaved_ = false;
    showGridFile(*chosen);
}

void MainWindow::showGridFile(const QString& path)
{
    statusBar->showMessage(QString());
    setWindowTitle(path.isEmpty() ? WindowTitle
                                  : WindowTitle + QStringLiteral("— ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

void MainWindow::fillGradeTable(const std::vector<std::string>& lines)
{
    QStringList scratch;
    for (const std::string& line : lines)
        scratch.append(Cp1251ToText(line));
    fileLinesList->setLines(scratch);
    resetGradeTable();
    for (std::size_t i = 0; i < lines.size(); ++i)
        setGradeRow(static_cast<int>(i) + 1, DecodeGradeListRow(lines[i]));
}

void MainWindow::closeUnattended()
{
    if (gradeTableUnsaved_)
        keepForRecovery();
    closingUnattended_ = true;
    close();
}

// Written as "Сохранить на ПК" would write it. A failure is told on standard
// error only: a box would wait for an answer nobody gives.
void MainWindow::keepForRecovery()
{
    const QString path = choices_.RecoveryFile();
    if (path.isEmpty())
        return;
    std::vector<GradeRecord> records;
    for (int row = 1; row < GradeTableRows; ++row) {
        if (GradeRecord record = gradeRow(row); !record.Name.isEmpty())
            records.push_back(std::move(record));
    }
    try {
        // Never written through whatever may have been put in its place.
        if (!ReplaceableByRename(path))
            QFile::remove(path);
        QDir().mkpath(QFileInfo(path).path());
        SaveFileSafely(path, EncodeGradeList(records).Bytes);
    } catch (const std::exception& error) {
        std::cerr << "vlagomer: " << error.what() << '\n';
    }
}

// The rows come back as typed edits: not saved yet, so closing asks again.
// Asked once: the file goes whatever the answer.
void MainWindow::offerRecovery()
{
    const QString path = choices_.RecoveryFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const bool wanted = AskWarning(QStringLiteral(
        "Программа была закрыта извне, и изменения в таблице сортов не были сохранены. Восстановить их?"));
    if (wanted) {
        fillGradeTable(ReadGradeListFileLines(path));
        gradeTableUnsaved_ = true;
    }
    QFile::remove(path);
}
