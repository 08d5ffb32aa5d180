#include "app/RememberedChoices.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString PortKey = QStringLiteral("port/last");
const QString PositionKey = QStringLiteral("window/position");

QString FolderKey(const QString& dialogName)
{
    return QStringLiteral("folders/") + dialogName;
}

} // namespace

RememberedChoices::RememberedChoices(QString file) : file_(std::move(file))
{
    // A file that cannot be read as settings is of no use, would never be
    // written over, and a second reading of it would find part of it: it is
    // started afresh.
    if (!file_.isEmpty() && QSettings(file_, QSettings::IniFormat).status() == QSettings::FormatError)
        QFile::remove(file_);
}

QString RememberedChoices::Port() const
{
    return text(PortKey);
}

void RememberedChoices::SetPort(const QString& port)
{
    keep(PortKey, port);
}

QString RememberedChoices::Folder(const QString& dialogName) const
{
    return text(FolderKey(dialogName));
}

void RememberedChoices::SetFolder(const QString& dialogName, const QString& folder)
{
    keep(FolderKey(dialogName), folder);
}

std::optional<QPoint> RememberedChoices::Position() const
{
    // Kept as "x,y" in plain text: readable and checked here, not by the toolkit.
    const QStringList parts = text(PositionKey).split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool xOk = false, yOk = false;
    const QPoint position(parts[0].trimmed().toInt(&xOk), parts[1].trimmed().toInt(&yOk));
    if (!xOk || !yOk)
        return std::nullopt;
    return position;
}

void RememberedChoices::SetPosition(QPoint position)
{
    keep(PositionKey, QStringLiteral("%1,%2").arg(position.x()).arg(position.y()));
}

QString RememberedChoices::text(const QString& key) const
{
    if (file_.isEmpty())
        return {};
    const QSettings settings(file_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {};
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void RememberedChoices::keep(const QString& key, const QString& value) const
{
    if (file_.isEmpty())
        return;
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

QString UserChoicesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vlagomer/vlagomer.conf");
}
