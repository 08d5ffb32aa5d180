#include "link/PortReturnWatch.h"

#include "link/PortPresence.h"
#include "link/SerialLink.h"

#include <QFileSystemWatcher>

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
    if (const QString folder = PortNameFolder(portName_); !folder.isEmpty() && folderWatch_->addPath(folder))
        connect(folderWatch_.get(), &QFileSystemWatcher::directoryChanged, this, &PortReturnWatch::Check);
    else
        retry_.start(); // a folder that cannot be watched is looked at once a second
    Check();
}

void PortReturnWatch::Check()
{
    if (!link_.KnownGone()) {
        EndWaiting();
        return;
    }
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
