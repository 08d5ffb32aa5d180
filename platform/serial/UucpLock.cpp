#include "platform/serial/UucpLock.h"

#include "platform/WinSerial.h"
#include "platform/serial/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <unistd.h>

namespace serial {

namespace {

constexpr const char* LockFolder = "/run/lock";

std::string DevicePath(const char* name)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name, nullptr), &std::free);
    return resolved ? resolved.get() : name;
}

// The owner named in a lock file: ten characters of decimal text, or, from
// old programs, the binary number itself. None when the file says neither.
std::optional<pid_t> LockOwner(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.Valid())
        return std::nullopt;
    std::array<char, 32> text{};
    const ssize_t count = ::read(file.Get(), text.data(), text.size() - 1);
    if (count == static_cast<ssize_t>(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, text.data(), sizeof binary);
        if (binary > 0)
            return binary;
    }
    if (count <= 0)
        return std::nullopt;
    char* end = nullptr;
    const long owner = std::strtol(text.data(), &end, 10);
    if (end == text.data() || owner <= 0 || owner > INT32_MAX)
        return std::nullopt;
    return static_cast<pid_t>(owner);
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
    const std::string path = std::string(LockFolder) + "/" + LockFileName(DevicePath(deviceName));
    // Two tries: the second after removing a lock whose owner has ended.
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
        ::unlink(path.c_str());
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

} // namespace serial
