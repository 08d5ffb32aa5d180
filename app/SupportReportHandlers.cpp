// The service window's report for support.
#include "app/FileChoice.h"
#include "app/MainWindow.h"
#include "app/WarningBox.h"

#include "grades/GradeListFile.h"
#include "link/SupportReport.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstring>

// Returns the sentence that tells the user how it ended: a cancelled choice, a declined overwrite
// and a GradeFileError all become text, and each says that the report was copied.
QString MainWindow::saveSupportReport()
{
    const std::string report = SupportReportText(GatherSupportFacts(*link_.History(), "vlagomer"));
    // On the clipboard first: a user who cannot save can still paste it.
    QGuiApplication::clipboard()->setText(QString::fromStdString(report));
    const QString copied = QStringLiteral("Сведения скопированы в буфер обмена");
    const std::optional<QString> chosen = ChooseFile(supportReportDialog);
    // Stored before the choice is looked at, so the dialog's folder is kept even when the user
    // cancels or declines to overwrite.
    choices_.SetFolder(QString::fromLatin1(supportReportDialog.Name()), supportReportDialog.Folder());
    // The question comes up only for a chosen file that already exists; a new name goes straight
    // to saving.
    if (!chosen || (QFileInfo::exists(*chosen) && !AskWarning(QStringLiteral("Файл существует. Переписать?"))))
        return copied + QStringLiteral(", в файл не сохранены");
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath());
    try {
        SaveFileSafely(*chosen, report);
    } catch (const GradeFileError& error) {
        QString failure = copied + QStringLiteral(", сохранить в ") + shownPath + QStringLiteral(" не удалось");
        // Zero means the error carries no system code, and strerror would then describe success.
        if (error.SystemError() != 0)
            failure += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error.SystemError()));
        return failure;
    }
    return QStringLiteral("Сведения сохранены в ") + shownPath + QStringLiteral(" и скопированы в буфер обмена");
}
