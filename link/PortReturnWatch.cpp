#include "link/PortReturnWatch.h"

#include "link/PortPresence.h"
#include "link/SerialLink.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

// The folder itself when it exists, else the nearest one above it that does;
// empty for none.
QString NearestExistingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString above = QFileInfo(path).absolutePath();
        if (above == path)
            return {};
        path = above;
    }
    return path;
}

} // namespace

PortReturnWatch::PortReturnWatch(SerialLink& link, std::function<void()> reopened, QObject* parent)
    : QObject(parent), link_(link), reopened_(std::move(reopened))
{
    retry_.setInterval(RetryInterval);
    connect(&retry_, &QTimer::timeout, this, &PortReturnWatch::Check);
}

PortReturnWatch::~PortReturnWatch() = default;

void PortReturnWatch::Watch(const QString& portName)
{
    EndWaiting();
    portName_ = portName;
}

void PortReturnWatch::Stop()
{
    EndWaiting();
    portName_.clear();
}

void PortReturnWatch::PortGone()
{
    if (!Watching() || folderWatch_ != nullptr || retry_.isActive())
        return;
    folderWatch_ = std::make_unique<QFileSystemWatcher>();
    connect(folderWatch_.get(), &QFileSystemWatcher::directoryChanged, this, &PortReturnWatch::Check);
    Check();
}

bool PortReturnWatch::WatchNearestFolder()
{
    const QString folder = NearestExistingFolder(PortNameFolder(portName_));
    const QStringList watched = folderWatch_->directories();
    if (watched == QStringList{folder})
        return true;
    if (!watched.isEmpty())
        folderWatch_->removePaths(watched);
    return !folder.isEmpty() && folderWatch_->addPath(folder);
}

void PortReturnWatch::Check()
{
    if (!link_.KnownGone()) {
        EndWaiting();
        return;
    }
    // The folder watched may have gone, or the one below it come back; the
    // name is looked for after the watch has moved, so that nothing made
    // meanwhile goes unseen. A name without a folder to watch is looked for
    // once a second.
    if (folderWatch_ != nullptr && !WatchNearestFolder() && !retry_.isActive())
        retry_.start();
    if (!PortNamePresent(portName_))
        return;
    // The old handle only reports the vanished device: it goes first, and
    // with it the workers that served it.
    link_.Close();
    link_.Open(portName_);
    if (!link_.OpenOk()) {
        // Back but not usable yet (its permissions may come a moment later).
        retry_.start();
        return;
    }
    EndWaiting();
    reopened_();
}

void PortReturnWatch::EndWaiting()
{
    retry_.stop();
    folderWatch_.reset();
}
