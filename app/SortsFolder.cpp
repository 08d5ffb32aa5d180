#include "app/SortsFolder.h"

#include <QDir>
#include <QFileInfo>

QString SortsFolderBeside(const QString& executablePath)
{
    return executablePath.left(executablePath.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("Sorts");
}

void CreateSortsFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
}
