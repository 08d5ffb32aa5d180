/*
 * Collects the program and Windows folders from environment variables, skipping unset ones and
 * using '/' as the path comparison does.
 */
#include "app/SortsFolder.h"

#include <QDir>

QStringList SystemFolders()
{
    QStringList folders;
    // Where installers put programs, and Windows itself.
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"})
        if (const QString folder = qEnvironmentVariable(variable); !folder.isEmpty())
            folders << QDir::fromNativeSeparators(folder);
    return folders;
}
