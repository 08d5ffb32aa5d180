/*
 * Does the journal's file work through the Microsoft C runtime, where share modes do the work of a
 * lock: the handle that appends keeps others from opening the file to write, while they may still
 * read it. Create or OpenExisting must succeed before Append, Sync or Truncate, which use handle_
 * unchecked. size_ is the length Append cuts back to after a partial write, so good appends and
 * Truncate keep it up to date.
 */
#include "record/JournalFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace {

std::wstring Wide(const QString& path)
{
    return path.toStdWString();
}

int OpenRegularForReading(const QString& path, int& fd, struct _stat64& info)
{
    // _O_BINARY turns off text mode, which would change line ends and stop at a Ctrl+Z byte, so
    // the bytes read would no longer match the size from _fstat64.
    fd = ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return errno;
    const int error = ::_fstat64(fd, &info) != 0 ? errno : (info.st_mode & _S_IFMT) == _S_IFREG ? 0 : EINVAL;
    if (error != 0)
        ::_close(fd);
    return error;
}

int ReadFully(int fd, char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // _read returns an int, so one pass asks for at most 1 GiB: 2.5 GiB would take passes of
        // 1, 1 and 0.5 GiB when none falls short.
        const std::size_t chunk = size - done < (1u << 30) ? size - done : (1u << 30);
        const int n = ::_read(fd, data + done, static_cast<unsigned>(chunk));
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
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
    // No other handle may write while this one does.
    size_ = 0;
    const errno_t error = ::_wsopen_s(&handle_, Wide(path).c_str(),
                                      _O_WRONLY | _O_CREAT | _O_EXCL | _O_APPEND | _O_BINARY | _O_NOINHERIT, _SH_DENYWR,
                                      _S_IREAD | _S_IWRITE);
    if (error != 0)
        handle_ = -1;
    return error;
}

int JournalFile::OpenExisting(const QString& path)
{
    Close();
    // _SH_DENYWR also makes this open fail while another handle has the file open to write, so two
    // writers cannot hold it at once.
    if (const errno_t error = ::_wsopen_s(&handle_, Wide(path).c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                                          _SH_DENYWR, _S_IREAD | _S_IWRITE)) {
        handle_ = -1;
        return error;
    }
    struct _stat64 info {};
    if (const int error = ::_fstat64(handle_, &info) != 0 ? errno : (info.st_mode & _S_IFMT) == _S_IFREG ? 0 : EINVAL) {
        // Close brings handle_ back to -1, so IsOpen is false after a refused file.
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
    while (done < bytes.size() && error == 0) {
        const int written = ::_write(handle_, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else
            error = written == 0 ? ENOSPC : errno;
    }
    if (error == 0) {
        size_ += static_cast<std::int64_t>(done);
        return 0;
    }
    // With size_ at 200 and 30 of 50 bytes written, the file is cut back to 200. If that fails,
    // size_ becomes 230 to match what is left in the file.
    if (done > 0 && ::_chsize_s(handle_, size_) != 0)
        size_ += static_cast<std::int64_t>(done);
    return error;
}

int JournalFile::Sync()
{
    return ::_commit(handle_) == 0 ? 0 : errno;
}

int JournalFile::Truncate(std::int64_t size)
{
    if (::_chsize_s(handle_, size) != 0)
        return errno;
    size_ = size;
    return 0;
}

void JournalFile::Close()
{
    if (handle_ >= 0)
        ::_close(handle_);
    handle_ = -1;
}

int JournalFile::ReadWhole(const QString& path, std::size_t maxBytes, std::string& bytes, bool& tooLarge)
{
    bytes.clear();
    tooLarge = false;
    int fd = -1;
    struct _stat64 info {};
    if (const int error = OpenRegularForReading(path, fd, info))
        return error;
    const auto size = static_cast<std::size_t>(info.st_size);
    int error = 0;
    // A file of exactly maxBytes is still read. A larger one returns 0 with tooLarge set, so a
    // caller must look at both.
    if (size > maxBytes) {
        tooLarge = true;
    } else {
        bytes.resize(size);
        error = ReadFully(fd, bytes.data(), size);
        if (error != 0)
            bytes.clear();
    }
    ::_close(fd);
    return error;
}

int JournalFile::ReadTail(const QString& path, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    int fd = -1;
    struct _stat64 info {};
    if (const int error = OpenRegularForReading(path, fd, info))
        return error;
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t take = size < maxBytes ? size : maxBytes;
    int error = ::_lseeki64(fd, static_cast<__int64>(size - take), SEEK_SET) < 0 ? errno : 0;
    if (error == 0) {
        bytes.resize(take);
        error = ReadFully(fd, bytes.data(), take);
    }
    if (error != 0)
        bytes.clear();
    ::_close(fd);
    return error;
}

bool JournalFile::InUse(const QString& path)
{
    // Refused while another handle denies writing; a file this user cannot
    // write counts as in use too, for none could finish it.
    int fd = -1;
    // The probe opens to write but writes nothing, and _SH_DENYNO keeps it from shutting others
    // out. A sharing violation comes back as EACCES; a missing file gives ENOENT and so counts as
    // not in use.
    const errno_t error = ::_wsopen_s(&fd, Wide(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    if (fd >= 0)
        ::_close(fd);
    return error == EACCES;
}
