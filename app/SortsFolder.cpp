/*
 * Decides where grade lists live and creates that folder. The executable's folder is compared,
 * links resolved, with each system folder; a match or a read-only folder sends the lists to the
 * documents folder.
 */
#include "app/SortsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The path with links resolved, so that /bin is seen as the /usr/bin it is.
QString Resolved(const QString& path)
{
    // The canonical path is empty when the path does not exist; the cleaned text is compared
    // instead.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool IsUnder(const QString& path, const QString& folder)
{
    const QString root = Resolved(folder);
    // The added '/' keeps /usrlocal from counting as under /usr; a root of "/" already ends with
    // one.
    return path.compare(root, FileNameCase) == 0
           || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'), FileNameCase);
}

} // namespace

QString SortsFolderBeside(const QString& executablePath)
{
    // Without a '/', lastIndexOf gives -1, so nothing is kept and the result is plain "Sorts".
    return executablePath.left(executablePath.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("Sorts");
}

QString ChooseSortsFolder(const QString& executablePath, const QString& documentsFolder,
                          const QStringList& systemFolders)
{
    const QString programFolder = QFileInfo(executablePath).absolutePath();
    const QString resolved = Resolved(programFolder);
    const bool systemOwned = std::any_of(systemFolders.begin(), systemFolders.end(),
                                         [&](const QString& folder) { return IsUnder(resolved, folder); });
    if (!systemOwned && QFileInfo(programFolder).isWritable())
        return SortsFolderBeside(executablePath);
    return documentsFolder + QStringLiteral("/Sorts");
}

QString UserDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void CreateSortsFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
}
