#pragma once
// A port the user keeps open whose device vanished (an adapter unplugged, the
// far end of a terminal hung up) is opened again once a device is back under
// the same name. Once a second the watch asks whether the port is gone and,
// if so, whether its name exists again; nothing else runs while the device
// is away.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class PortReturnWatch : public QObject {
public:
    static constexpr int CheckInterval = 1000; // ms

    // `reopened` runs on this thread after the port has been opened again.
    explicit PortReturnWatch(std::function<void()> reopened, QObject* parent = nullptr);

    // The user opened this port: from now on it is reopened when it returns.
    void Watch(const QString& portName);
    // The user closed it, or the program ends: no more reopening.
    void Stop();
    bool Watching() const { return timer_.isActive(); }

private:
    void Check();

    QTimer timer_;
    QString portName_;
    std::function<void()> reopened_;
};
