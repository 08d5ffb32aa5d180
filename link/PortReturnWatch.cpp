#include "link/PortReturnWatch.h"

#include "link/PortControl.h"
#include "link/PortPresence.h"
#include "state/SharedState.h"

#include <QFileInfo>

PortReturnWatch::PortReturnWatch(std::function<void()> reopened, QObject* parent)
    : QObject(parent), reopened_(std::move(reopened))
{
    timer_.setInterval(CheckInterval);
    // A second more or less does not matter; the system may bundle wake-ups.
    timer_.setTimerType(Qt::VeryCoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &PortReturnWatch::Check);
}

void PortReturnWatch::Watch(const QString& portName)
{
    portName_ = portName;
    timer_.start();
}

void PortReturnWatch::Stop()
{
    timer_.stop();
}

void PortReturnWatch::Check()
{
    if (!PortKnownGone(SharedState.PortHandle) || !QFileInfo::exists(portName_))
        return;
    // The old handle only reports the vanished device: it goes first, and
    // with it the workers that served it.
    ClosePort();
    OpenPort(portName_);
    if (SharedState.PortOpenOk)
        reopened_();
}
