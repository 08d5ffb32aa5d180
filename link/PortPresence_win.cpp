#include "link/PortPresence.h"

#include "link/ComPorts.h"
#include "platform/WinSerial.h"

#include <QRegularExpression>

#include <algorithm>

bool MeansPortGone(DWORD error)
{
    switch (error) {
    case ERROR_INVALID_HANDLE:
    // What a pending or new call on an unplugged USB adapter ends with.
    case ERROR_BAD_COMMAND:
    case ERROR_ACCESS_DENIED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_GEN_FAILURE:
    // A pseudo-terminal whose far end hung up, under Wine.
    case ERROR_NOT_READY:
    case ERROR_BROKEN_PIPE:
        return true;
    default:
        return false;
    }
}

bool PortKnownGone(HANDLE port)
{
    if (port == nullptr || port == INVALID_HANDLE_VALUE)
        return true;
    // Asks the driver for the line's state and touches nothing.
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(port, &errors, &status) && MeansPortGone(GetLastError());
}

namespace {

const QRegularExpression ComName(QStringLiteral("^COM[0-9]+$"), QRegularExpression::CaseInsensitiveOption);

} // namespace

QString SystemPortName(const QString& portName)
{
    if (ComName.match(portName).hasMatch())
        return QStringLiteral("\\\\.\\") + portName;
    return portName;
}

bool PortNamePresent(const QString& portName)
{
    const std::string name = portName.toStdString();
    const std::vector<std::string> registered = RegisteredComPorts();
    return std::any_of(registered.begin(), registered.end(),
                       [&](const std::string& port) { return SamePortName(port, name); });
}

QString PortNameFolder(const QString&)
{
    return {};
}
