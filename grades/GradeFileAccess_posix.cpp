/*
 * Does the file work for grade lists through POSIX calls: tells whether a path may be renamed
 * over, writes bytes in place and reads a regular file up to a limit. Both opens are non-blocking,
 * so a pipe cannot hold the caller up there. Failures come back as false, and the caller turns
 * them into messages.
 */
#include "grades/GradeFileAccess.h"

#include "platform/serial/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool ReplaceableByRename(const QString& path)
{
    struct stat status {};
    // lstat looks at a link itself, so a link is not replaceable even when it leads to a regular
    // file. Of the failures only a missing path counts as replaceable.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

bool WriteInPlace(const QString& path, std::string_view bytes)
{
    const serial::FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return false;
    // Non-blocking mode was wanted for the open alone. Left on, a full pipe would make write fail
    // with EAGAIN instead of waiting for the reader.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;
    // write may take only part of the bytes, so each round goes on from what is done.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool ReadRegularFile(const QString& path, std::size_t maxBytes, const std::function<bool(std::string_view)>& take)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a terminal or a pipe may wait,
    // or act on the device.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const serial::FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The path may have come to name something else since stat, so the opened descriptor is
    // checked as well.
    if (file.Get() < 0 || !IsRegularFile(file.Get()))
        return false;

    std::string chunk(64 * 1024, '\0');
    // Reaching maxBytes, the end of the file or a false from take all count as success.
    for (std::size_t scanned = 0; scanned < maxBytes;) {
        const ssize_t count = ::read(file.Get(), chunk.data(), std::min(chunk.size(), maxBytes - scanned));
        if (count < 0 && errno == EINTR)
            continue;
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
