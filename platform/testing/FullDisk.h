#pragma once
// A full disk under a test's folder: a 16 KiB tmpfs over it where the test
// may mount one, else a limit of 16 KiB on the size of files this process
// writes. Undone when it goes.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

class FullDisk {
public:
    explicit FullDisk(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=16k") == 0;
        if (!mounted_) {
            ::getrlimit(RLIMIT_FSIZE, &old_);
            const rlimit small{16 * 1024, old_.rlim_max};
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
    }
    ~FullDisk()
    {
        if (mounted_)
            ::umount(folder_.constData());
        else
            ::setrlimit(RLIMIT_FSIZE, &old_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // What a write beyond the room fails with.
    int ExpectedError() const { return mounted_ ? ENOSPC : EFBIG; }
    const char* What() const { return mounted_ ? "a 16 KiB tmpfs" : "RLIMIT_FSIZE of 16 KiB"; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    rlimit old_{};
};
