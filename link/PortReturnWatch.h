#pragma once
// A port the user keeps open whose device vanished (an adapter unplugged, the
// far end of a terminal hung up) is opened again once a device is back under
// the same name. Once told the port is gone, the watch waits for the folder
// of the port's name to change, so nothing wakes while the device is away;
// only a name that is back but cannot be opened yet is tried once a second.
// A folder that goes meanwhile (udev removes /dev/serial/by-id once the only
// adapter is unplugged, and makes it anew for the next) hands the watch to
// the nearest folder above it that exists, and back down as it returns.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QFileSystemWatcher;
class SerialLink;

class PortReturnWatch : public QObject {
public:
    static constexpr int RetryInterval = 1000; // ms

    // `reopened` runs on this thread after the port has been opened again.
    // `link` outlives the watch.
    PortReturnWatch(SerialLink& link, std::function<void()> reopened, QObject* parent = nullptr);
    ~PortReturnWatch() override;

    // The user opened this port: from now on it is reopened when it returns.
    void Watch(const QString& portName);
    // The user closed it, or the program ends: no more reopening.
    void Stop();
    bool Watching() const { return !portName_.isEmpty(); }

    // The exchange found the port gone: wait for its name to come back.
    void PortGone();

private:
    void Check();
    // Watches the nearest folder of the name that exists; false when there
    // is none to watch.
    bool WatchNearestFolder();
    void EndWaiting();

    SerialLink& link_;
    QString portName_;
    std::unique_ptr<QFileSystemWatcher> folderWatch_;
    QTimer retry_;
    std::function<void()> reopened_;
};
