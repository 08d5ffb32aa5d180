/*
 * Does the journal's file work through POSIX calls, with an exclusive flock on the open descriptor
 * as the mark that a file is in use. Create or OpenExisting must succeed before Append, Sync or
 * Truncate, which use handle_ without checking it. size_ follows the file's length through appends
 * and cuts, and Append rolls back to it. The static readers open descriptors of their own and take
 * no lock, so they can read a journal while it is being written.
 */
#include "record/JournalFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens for reading a regular file only; a FIFO or a device never blocks the
// open (O_NONBLOCK) and is refused.
int OpenRegularForReading(const QString& path, int& fd, struct stat& info)
{
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    // On failure the descriptor is closed here, so a caller closes fd only after a result of 0.
    if (error != 0)
        ::close(fd);
    return error;
}

int ReadFully(int fd, char* data, std::size_t size)
{
    // read may return fewer bytes than asked for, so the loop goes on from done. Bytes added after
    // fstat took the size are not read.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // shorter than fstat said: it changed while read
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

JournalFile::~JournalFile()
{
    Close();
}

int JournalFile::Create(const QString& path)
{
    Close();
    // O_APPEND places a write at the file's current end, so no seek is needed after a cut.
    handle_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    size_ = 0;
    if (handle_ < 0)
        return errno;
    // A new file: no other handle holds it. The lock goes with the process.
    ::flock(handle_, LOCK_EX | LOCK_NB);
    return 0;
}

int JournalFile::OpenExisting(const QString& path)
{
    Close();
    handle_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle_ < 0)
        return errno;
    struct stat info {};
    int error = ::fstat(handle_, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error == 0 && ::flock(handle_, LOCK_EX | LOCK_NB) != 0)
        error = errno; // EWOULDBLOCK: in use
    if (error != 0) {
        Close();
        return error;
    }
    size_ = info.st_size;
    return 0;
}

int JournalFile::Append(std::string_view bytes)
{
    // One write unless the disk takes only part: the rest then fails with
    // the reason, and the part is taken back.
    std::size_t done = 0;
    int error = 0;
    // With size_ at 100 and a 40-byte line of which 25 bytes fit, done is 25, the next write fails
    // and ftruncate cuts the file back to 100. An interrupted write leaves error at 0 and is tried
    // again.
    while (done < bytes.size() && error == 0) {
        const ssize_t written = ::write(handle_, bytes.data() + done, bytes.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0) {
        size_ += static_cast<std::int64_t>(done);
        return 0;
    }
    // If the cut fails too, the part stays in the file, so size_ takes it in: 125 in that example.
    if (done > 0 && ::ftruncate(handle_, size_) != 0)
        size_ += static_cast<std::int64_t>(done);
    return error;
}

int JournalFile::Sync()
{
    return ::fdatasync(handle_) == 0 ? 0 : errno;
}

int JournalFile::Truncate(std::int64_t size)
{
    if (::ftruncate(handle_, size) != 0)
        return errno;
    size_ = size;
    return 0;
}

void JournalFile::Close()
{
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
}

int JournalFile::ReadWhole(const QString& path, std::size_t maxBytes, std::string& bytes, bool& tooLarge)
{
    bytes.clear();
    tooLarge = false;
    int fd = -1;
    struct stat info {};
    if (const int error = OpenRegularForReading(path, fd, info))
        return error;
    const auto size = static_cast<std::size_t>(info.st_size);
    int error = 0;
    if (size > maxBytes) {
        tooLarge = true;
    } else {
        bytes.resize(size);
        error = ReadFully(fd, bytes.data(), size);
        if (error != 0)
            bytes.clear();
    }
    ::close(fd);
    return error;
}

int JournalFile::ReadTail(const QString& path, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    int fd = -1;
    struct stat info {};
    if (const int error = OpenRegularForReading(path, fd, info))
        return error;
    const auto size = static_cast<std::size_t>(info.st_size);
    // For a file of 10000 bytes and a maxBytes of 8192, reading starts at byte 1808, which may be
    // in the middle of a line.
    const std::size_t take = size < maxBytes ? size : maxBytes;
    int error = ::lseek(fd, static_cast<off_t>(size - take), SEEK_SET) < 0 ? errno : 0;
    if (error == 0) {
        bytes.resize(take);
        error = ReadFully(fd, bytes.data(), take);
    }
    if (error != 0)
        bytes.clear();
    ::close(fd);
    return error;
}

bool JournalFile::InUse(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    // A shared lock is refused only by an exclusive one, so two probes at once do not take each
    // other for a writer.
    const bool inUse = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return inUse;
}
