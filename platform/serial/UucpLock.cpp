#include "platform/serial/UucpLock.h"

#include "platform/WinSerial.h"
#include "platform/serial/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace serial {

namespace {

constexpr const char* LockFolder = "/run/lock";

std::string DevicePath(const char* name)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name, nullptr), &std::free);
    return resolved ? resolved.get() : name;
}

// The owner named in a lock's content: decimal text as nearly every program
// writes it ("       349\n", "349\n"), else, from old programs, the binary
// number in four bytes. None when the content says neither.
std::optional<pid_t> OwnerNamedIn(std::string_view content)
{
    const std::size_t first = content.find_first_not_of(' ');
    std::size_t end = content.find_last_not_of(" \n");
    if (first != std::string_view::npos && end != std::string_view::npos && end >= first) {
        const std::string_view digits = content.substr(first, end - first + 1);
        long owner = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), owner);
        if (error == std::errc() && stop == digits.data() + digits.size())
            return owner > 0 && owner <= INT32_MAX ? std::optional<pid_t>(static_cast<pid_t>(owner)) : std::nullopt;
    }
    if (content.size() == sizeof(std::int32_t)) {
        std::int32_t binary = 0;
        std::memcpy(&binary, content.data(), sizeof binary);
        if (binary > 0)
            return binary;
    }
    return std::nullopt;
}

// The owner named in a lock file. Only a regular file is a lock: the open
// neither follows a link nor waits on a pipe put in the lock's place.
std::optional<pid_t> LockOwner(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!file.Valid() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::array<char, 32> text{};
    const ssize_t count = ::read(file.Get(), text.data(), text.size());
    if (count <= 0)
        return std::nullopt;
    return OwnerNamedIn(std::string_view(text.data(), static_cast<std::size_t>(count)));
}
std::string LockFilePath(const char* deviceName)
{
    return std::string(LockFolder) + "/" + LockFileName(DevicePath(deviceName));
}

bool Lives(pid_t process)
{
    return ::kill(process, 0) == 0 || errno == EPERM;
}

} // namespace

std::string LockFileName(const std::string& devicePath)
{
    constexpr std::string_view devices = "/dev/";
    std::string name = devicePath.starts_with(devices) ? devicePath.substr(devices.size())
                                                       : devicePath.substr(devicePath.find_last_of('/') + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

DWORD UucpLock::Take(const char* deviceName)
{
    const std::string path = LockFilePath(deviceName);
    // Two tries: the second after removing a lock whose owner has ended, or
    // what stands in a lock's place without being one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (file.Valid()) {
            char text[16];
            const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
            if (::write(file.Get(), text, static_cast<std::size_t>(length)) != length) {
                ::unlink(path.c_str());
                return ERROR_SUCCESS;
            }
            path_ = path;
            return ERROR_SUCCESS;
        }
        if (errno != EEXIST)
            return ERROR_SUCCESS;
        if (const std::optional<pid_t> owner = LockOwner(path); owner && Lives(*owner))
            return ERROR_SHARING_VIOLATION;
        // Another user's leftover in the sticky folder cannot be removed; the
        // port is still held by flock and TIOCEXCL.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return ERROR_SUCCESS;
    }
    return ERROR_SHARING_VIOLATION;
}

void UucpLock::Release()
{
    if (path_.empty())
        return;
    // Another program may have taken a lock it thought stale; that one stays.
    if (LockOwner(path_) == ::getpid())
        ::unlink(path_.c_str());
    path_.clear();
}

std::optional<LockFileOwner> LiveLockFileOwner(const char* deviceName)
{
    std::string path = LockFilePath(deviceName);
    if (const std::optional<pid_t> owner = LockOwner(path); owner && Lives(*owner))
        return LockFileOwner{*owner, std::move(path)};
    return std::nullopt;
}

} // namespace serial
