#pragma once
// The system calls under the journal, one file per system: each line goes
// out in one write, so a killed program leaves every line it wrote; a sync
// puts them on the disk. Failures are the errno of the call.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class JournalFile {
public:
    JournalFile() = default;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    ~JournalFile();

    // A new file only: an existing one is never written over (EEXIST).
    // While open here the file is in use: no other handle opens it to write.
    int Create(const QString& path);
    // An existing file, to append to; EWOULDBLOCK (EACCES on Windows) while
    // another handle has it in use.
    int OpenExisting(const QString& path);
    // One write at the end. A short write is cut off again, so the file
    // never ends in half a line that a later line would follow.
    int Append(std::string_view bytes);
    int Sync();
    // Cuts the file to its first `size` bytes.
    int Truncate(std::int64_t size);
    void Close();
    bool IsOpen() const { return handle_ >= 0; }

    // The bytes of a regular file up to maxBytes; `tooLarge` when it holds
    // more (then `bytes` is empty). Anything but a regular file is refused
    // at once (EINVAL).
    static int ReadWhole(const QString& path, std::size_t maxBytes, std::string& bytes, bool& tooLarge);
    // The last maxBytes bytes of a regular file (all of a shorter one).
    static int ReadTail(const QString& path, std::size_t maxBytes, std::string& bytes);
    // Whether a handle (of this program or another) has the file in use.
    static bool InUse(const QString& path);

private:
    int handle_ = -1;
    std::int64_t size_ = 0; // of the file, as this handle wrote it
};
