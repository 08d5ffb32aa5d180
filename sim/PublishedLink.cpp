/*
 * Keeps a symbolic link in place for as long as its object lives. The constructor checks what
 * stands at the path, builds the new link beside it and renames it into place. The destructor
 * removes the link only while it still holds the same target.
 */
#include "sim/PublishedLink.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

std::string ReadLink(const std::string& path)
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // A completely filled buffer may hold a cut-off target, so it counts as unreadable.
    if (length < 0 || static_cast<std::size_t>(length) == buffer.size())
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

PublishedLink::PublishedLink(std::string path, std::string target)
    : path_(std::move(path))
    , target_(std::move(target))
{
    struct stat existing {};
    // lstat looks at the link itself, so one whose target has gone is still recognised as a link.
    if (::lstat(path_.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode))
        ThrowErrno(EEXIST, path_ + " exists and is not a symbolic link");

    // Made aside and renamed over, so the name never points nowhere.
    const std::string aside = path_ + ".vlagomer-sim." + std::to_string(::getpid());
    ::unlink(aside.c_str());
    if (::symlink(target_.c_str(), aside.c_str()) != 0)
        ThrowErrno(errno, "cannot create the link " + path_);
    if (::rename(aside.c_str(), path_.c_str()) != 0) {
        // Kept because unlink may overwrite errno.
        const int error = errno;
        ::unlink(aside.c_str());
        ThrowErrno(error, "cannot create the link " + path_);
    }
}

PublishedLink::~PublishedLink()
{
    if (ReadLink(path_) == target_)
        ::unlink(path_.c_str());
}

} // namespace sim
