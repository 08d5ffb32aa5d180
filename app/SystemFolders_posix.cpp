/*
 * Lists the directories a POSIX system keeps for itself and for installed packages; a program
 * beneath one counts as installed.
 */
#include "app/SortsFolder.h"

QStringList SystemFolders()
{
    return {QStringLiteral("/usr"),  QStringLiteral("/bin"), QStringLiteral("/sbin"), QStringLiteral("/lib"),
            QStringLiteral("/lib32"), QStringLiteral("/lib64"), QStringLiteral("/libx32"), QStringLiteral("/opt"),
            QStringLiteral("/etc"),  QStringLiteral("/var"), QStringLiteral("/boot"), QStringLiteral("/snap")};
}
