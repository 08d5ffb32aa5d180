#include "app/RememberedChoices.h"

#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Far more than the few values kept ever take.
constexpr qint64 MaxSettingsBytes = 64 * 1024;

// Only a regular file of the program's own is read or written. Not the target
// of a link planted in its place: written on close, that may be any file the
// user (or root, under sudo -E) can write. Not a pipe: opening it would wait
// for a writer, and the window would never come. Not a file so large that
// reading it would cost the start its time and memory.
bool UsableOrMissing(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (!info.exists())
        return true;
    return info.isFile() && info.size() <= MaxSettingsBytes;
}

// Anything else at the path is removed, as a corrupt file is; false when
// something stays there that must not be used.
bool MadeUsable(const QString& path)
{
    if (UsableOrMissing(path))
        return true;
    QFile::remove(path);
    return UsableOrMissing(path);
}

const QString PortKey = QStringLiteral("port/last");
const QString PositionKey = QStringLiteral("window/position");
const QString OperatorKey = QStringLiteral("record/operator");
const QString PermittedErrorKey = QStringLiteral("comparison/permittedError");
const QString MinReadingsKey = QStringLiteral("comparison/minReadings");
const QString MaxStdDevKey = QStringLiteral("comparison/maxStdDevW");

QString FolderKey(const QString& dialogName)
{
    return QStringLiteral("folders/") + dialogName;
}

} // namespace

RememberedChoices::RememberedChoices(QString file) : file_(std::move(file))
{
    if (file_.isEmpty() || !MadeUsable(file_))
        return;
    settings_ = std::make_shared<QSettings>(file_, QSettings::IniFormat);
    // A file that cannot be read as settings is of no use and would never be
    // written over: it is started afresh.
    if (settings_->status() == QSettings::FormatError) {
        settings_.reset();
        QFile::remove(file_);
        settings_ = std::make_shared<QSettings>(file_, QSettings::IniFormat);
    }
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

QString RememberedChoices::Operator() const
{
    return text(OperatorKey);
}

void RememberedChoices::SetOperator(const QString& name)
{
    keep(OperatorKey, name);
}

QString RememberedChoices::PermittedError() const
{
    return text(PermittedErrorKey);
}

void RememberedChoices::SetPermittedError(const QString& text)
{
    keep(PermittedErrorKey, text);
}

SettledSample RememberedChoices::Settled() const
{
    SettledSample settled;
    int count = 0;
    if (TryStrToInt(text(MinReadingsKey).toStdString(), count) && count >= 1)
        settled.MinReadings = static_cast<std::size_t>(count);
    if (const std::optional<double> spread = TypedNumber(text(MaxStdDevKey).toStdString()); spread && *spread >= 0)
        settled.MaxStdDevW = *spread;
    return settled;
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

QString RememberedChoices::RecoveryFile() const
{
    if (file_.isEmpty())
        return {};
    return QFileInfo(file_).dir().filePath(QStringLiteral("unsaved.lbr"));
}

QString RememberedChoices::text(const QString& key) const
{
    if (!settings_ || settings_->status() != QSettings::NoError)
        return {};
    const QVariant value = settings_->value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void RememberedChoices::keep(const QString& key, const QString& value) const
{
    // A link or a pipe put in the file's place since the start is not
    // written through either.
    if (!settings_ || !MadeUsable(file_))
        return;
    settings_->setValue(key, value);
    settings_->sync();
}

QString UserChoicesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vlagomer/vlagomer.conf");
}
