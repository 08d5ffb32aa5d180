#include "grades/GradeFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// A device the system names in any folder (NUL, CON, COM1): written to in
// place, never replaced.
bool IsCharacterDevice(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool device = ::GetFileType(handle) == FILE_TYPE_CHAR;
    ::CloseHandle(handle);
    return device;
}

} // namespace

bool ReplaceableByRename(const QString& path)
{
    if (IsCharacterDevice(path))
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return false;
    return !info.exists() || info.isFile();
}

bool WriteInPlace(const QString& path, std::string_view bytes)
{
    // By the system's call: Qt's file names the device NUL by its full path
    // and does not reach it.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        DWORD count = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        written = ::WriteFile(file, bytes.data() + done, piece, &count, nullptr) && count > 0;
        done += count;
    }
    return ::CloseHandle(file) && written;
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
