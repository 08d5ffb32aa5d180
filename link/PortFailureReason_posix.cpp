/*
 * Turns the error code of a failed open into one Russian sentence by looking at the device as it
 * is now. PortFailureReason stats the path once and picks a helper by the code; the helpers then
 * consult the user database, /proc and the lock files for a name, a group or a process. All of
 * this happens after the failure, so the device or its holder may have changed meanwhile, and each
 * lookup has a fallback text for finding nothing. LastSystemFault is separate and depends on errno
 * still being that of the failed call.
 */
#include "link/PortFailureReason.h"

#include "platform/WinSerial.h"
#include "platform/serial/UucpLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An id without an entry in the user database is shown as its number. The name is copied into the
// returned string at once, because the next getpwuid call may overwrite the entry.
std::string UserName(uid_t uid = ::geteuid())
{
    if (const passwd* user = ::getpwuid(uid))
        return user->pw_name;
    return std::to_string(uid);
}

std::string GroupName(gid_t group)
{
    if (const ::group* entry = ::getgrgid(group))
        return entry->gr_name;
    return std::to_string(group);
}

// Tells what this running process may use, which is fixed at login, unlike the database that
// UserIsListedIn asks. The effective group is tested by itself because getgroups need not include
// it.
bool ProcessHasGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    // The first call, with size 0, only returns the number of groups; the second fills the list
    // and trims it to what was written. A failure's -1 becomes 0, an empty list.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether the user database puts the user in the group. When it does and
// this process is not in it, the session began before the user was added.
bool UserIsListedIn(gid_t group)
{
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When 64 places are too few the call fails and leaves the needed number in count, so one
    // retry with that size follows. On success count is the number of groups filled in.
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The cases go from the device's mode to the process and then to the user database, and each
// relies on those before it having been ruled out. The last one is therefore a user who is in the
// group neither now nor after a new login.
std::string NoAccess(const std::string& name, const struct stat& device)
{
    const std::string user = UserName();
    const std::string group = GroupName(device.st_gid);
    // The group needs both reading and writing: mode 0660 passes, 0640 does not. Group 0 is
    // excluded, so the text never advises joining root's group.
    const bool groupMayUse = (device.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) && device.st_gid != 0;
    if (!groupMayUse)
        return "Нет доступа к " + name + ": права устройства не позволяют пользователю " + user
               + " работать с ним (владелец " + UserName(device.st_uid) + ", группа " + group
               + "). Попросите администратора выдать доступ, например правилом udev с GROUP=\"dialout\".";
    if (ProcessHasGroup(device.st_gid))
        return "Нет доступа к " + name + ", хотя пользователь " + user + " входит в группу " + group
               + ": проверьте права устройства.";
    if (UserIsListedIn(device.st_gid))
        return "Нет доступа к " + name + ": пользователь " + user + " уже добавлен в группу " + group
               + ", но сеанс начат раньше. Выйдите из системы и войдите снова.";
    return "Нет доступа к " + name + ": пользователь " + user + " не входит в группу " + group
           + ". Выполните «sudo usermod -aG " + group + " " + user + "» и войдите в систему заново.";
}

struct Holder {
    std::string program;
    std::string pid;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    // Character devices are compared by device number, so two nodes for the same port count as
    // one. Other files are the same only with equal file system and inode.
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Holder HolderOf(const std::string& pid)
{
    std::string program;
    // If the process has ended or its name cannot be read, the line stays empty and "?" is shown
    // beside the PID.
    std::getline(std::ifstream("/proc/" + pid + "/comm"), program);
    return {program.empty() ? "?" : program, pid};
}

// The process holding the device's lock ("id: FLOCK ADVISORY WRITE pid
// major:minor:inode start end", the numbers of the device node's file system
// in hex): this program and its kind lock the port they open.
std::optional<Holder> LockHolder(const struct stat& device)
{
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, pid, where;
        // A process still waiting for a lock has "->" in the kind's place, so it is passed over
        // and only real holders are matched.
        if (!(fields >> id >> kind >> mode >> access >> pid >> where) || kind != "FLOCK")
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        // "fd:01:312" reads as major 253, minor 1, inode 312: the first two are hex, the inode
        // decimal. The comparison uses st_dev, where the node lives, not st_rdev, the device it
        // stands for. The locals can share the names major and minor because those macros expand
        // only before a parenthesis.
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 && major == major(device.st_dev)
            && minor == minor(device.st_dev) && inode == device.st_ino)
            return HolderOf(pid);
    }
    return std::nullopt;
}

// The first process with the device open, as far as /proc lets this user
// see (other users' descriptors are hidden from all but the superuser).
std::optional<Holder> FindHolder(const struct stat& device)
{
    std::error_code error;
    for (fs::directory_iterator process("/proc", error), end; !error && process != end; process.increment(error)) {
        const std::string pid = process->path().filename().string();
        // Only all-digit names in /proc are processes; this also skips entries such as "self".
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            struct stat open {};
            // stat follows the descriptor's link to the open file itself. A descriptor closed in
            // the meantime fails here and is skipped.
            if (::stat(fd->path().c_str(), &open) != 0 || !SameFile(open, device))
                continue;
            return HolderOf(pid);
        }
    }
    return std::nullopt;
}

// The sources are asked from the most to the least telling: the flock, the lock file, then any
// process with the device open. `how` lands inside the parentheses after the PID, as in "(PID 812,
// файл блокировки …)".
std::string Busy(const std::string& name, const struct stat* device)
{
    const std::string fix = ". Закройте её и откройте порт снова.";
    const auto heldBy = [&](const Holder& holder, const std::string& how) {
        return "Порт " + name + " занят: им пользуется программа " + holder.program + " (PID " + holder.pid + how
               + ")" + fix;
    };
    if (device == nullptr)
        return "Порт " + name + " занят другой программой" + fix;
    if (const std::optional<Holder> holder = LockHolder(*device))
        return heldBy(*holder, "");
    // A program that takes no flock marks the port with a lock file; the
    // refusal came from there, whoever else has the device open.
    if (const std::optional<serial::LockFileOwner> lock = serial::LiveLockFileOwner(name.c_str()))
        return heldBy(HolderOf(std::to_string(lock->Process)), ", файл блокировки " + lock->LockFile);
    if (const std::optional<Holder> holder = FindHolder(*device))
        return heldBy(*holder, "");
    return "Порт " + name + " занят другой программой" + fix;
}

std::string NotSerial(const std::string& name, const struct stat* device)
{
    std::string kind = "не последовательный порт";
    if (device != nullptr && S_ISDIR(device->st_mode))
        kind += " (это каталог)";
    else if (device != nullptr && S_ISREG(device->st_mode))
        kind += " (это обычный файл)";
    return name + " — " + kind + ". Выберите порт из списка.";
}

std::string Missing(const std::string& name)
{
    // lstat looks at the link itself. The caller comes here only after stat has failed, so a link
    // found now leads nowhere.
    struct stat link {};
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "Устройства " + name + " больше нет: адаптер отключён. Подключите его и выберите порт из списка снова.";
    return "Устройства " + name + " нет: адаптер не подключён или имя набрано с ошибкой. Выберите порт из списка.";
}

} // namespace

std::string PortFailureReason(const std::string& portName, DWORD error)
{
    if (portName.empty())
        return "Имя порта не задано: выберите порт из списка или введите имя устройства, например /dev/ttyUSB0.";

    // stat follows a by-id link, so mode, group and device number are those of the real device.
    struct stat device {};
    const bool exists = ::stat(portName.c_str(), &device) == 0;
    const struct stat* const found = exists ? &device : nullptr;
    // A path that is no character device is reported as such whatever the code, except for a
    // sharing violation, which still goes to Busy.
    if (exists && !S_ISCHR(device.st_mode) && error != ERROR_SHARING_VIOLATION)
        return NotSerial(portName, found);

    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_GEN_FAILURE:
        if (exists)
            return "За " + portName + " нет оборудования: устройство не отвечает. Проверьте адаптер и его подключение.";
        if (error == ERROR_FILE_NOT_FOUND)
            return Missing(portName);
        // ERROR_GEN_FAILURE with no device at the path ends in the general text with the error
        // number.
        break;
    case ERROR_ACCESS_DENIED:
        if (exists)
            return NoAccess(portName, device);
        // Here stat failed as well, so there is no mode or group to explain and the folder is
        // named instead.
        return "Нет доступа к " + portName + ": папка устройства закрыта для пользователя " + UserName() + ".";
    case ERROR_SHARING_VIOLATION:
        return Busy(portName, found);
    case ERROR_INVALID_FUNCTION:
        return NotSerial(portName, found);
    case ERROR_INVALID_PARAMETER:
        return "Драйвер " + portName + " не принял настройки линии 9600 8N1: выберите другой порт.";
    case ERROR_DEVICE_REMOVED:
        return "Устройство " + portName + " отключилось во время открытия. Подключите его и откройте порт снова.";
    default:
        break;
    }
    return "Система не открыла " + portName + " (ошибка " + std::to_string(error) + ").";
}

SystemFault LastSystemFault()
{
    // errno is read before anything else, since building the text may change it.
    const int code = errno;
    if (code == 0)
        return {};
    return {code, std::strerror(code)};
}

std::string SerialErrorText(DWORD)
{
    return {};
}
