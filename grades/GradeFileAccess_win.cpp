/*
 * Does the same file work through Qt's file classes: the rename check, the write in place and the
 * bounded read. Each function looks at the path or opens it anew, keeps no state between calls and
 * reports failure as false.
 */
#include "grades/GradeFileAccess.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>

bool ReplaceableByRename(const QString& path)
{
    const QFileInfo info(path);
    // Tested first, because isFile follows a symbolic link and would accept one that leads to a
    // file.
    if (info.isSymLink() || info.isJunction())
        return false;
    return !info.exists() || info.isFile();
}

bool WriteInPlace(const QString& path, std::string_view bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    // Unbuffered, the count returned is what the system took, so a short write shows here rather
    // than at a later flush.
    return file.write(bytes.data(), size) == size;
}

bool ReadRegularFile(const QString& path, std::size_t maxBytes, const std::function<bool(std::string_view)>& take)
{
    // A device name (CON, COM1, NUL) is no file of grades.
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string chunk(64 * 1024, '\0');
    // Each read asks for no more than the limit has left: with 100 bytes to go, at most 100 are
    // read. Stopping early is still success.
    for (std::size_t scanned = 0; scanned < maxBytes;) {
        const qint64 count = file.read(chunk.data(), static_cast<qint64>(std::min(chunk.size(), maxBytes - scanned)));
        if (count < 0)
            return false;
        if (count == 0)
            break;
        scanned += static_cast<std::size_t>(count);
        if (!take(std::string_view(chunk.data(), static_cast<std::size_t>(count))))
            break;
    }
    return true;
}
