#include "report/ProtocolNumber.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <optional>

namespace {

// "2027-01-03 2\n": the day of the last protocol and how many were made on it.
struct DayCount {
    QDate Day;
    int Count = 0;
};

DayCount ReadCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file of ours holds one short line; anything else starts afresh.
    const QList<QByteArray> fields = file.read(64).trimmed().split(' ');
    if (fields.size() != 2)
        return {};
    bool counted = false;
    const int count = fields[1].toInt(&counted);
    const QDate day = QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    if (!counted || count < 0 || !day.isValid())
        return {};
    return {day, count};
}

std::optional<int> Count(const QString& folder, QDate today)
{
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QLockFile lock(folder + QStringLiteral("/protocol-count.lock"));
    // Held only while one line is read and written; a lock left by a
    // program that crashed is taken over once it is this old.
    lock.setStaleLockTime(10'000);
    if (!lock.tryLock(5'000))
        return std::nullopt;
    const QString path = folder + QStringLiteral("/protocol-count");
    const DayCount last = ReadCount(path);
    const int count = last.Day == today ? last.Count + 1 : 1;
    QSaveFile file(path);
    const QByteArray line = today.toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(count) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        return std::nullopt;
    return count;
}

} // namespace

QString NextProtocolNumber(const QString& folder, const QDateTime& now)
{
    const QString day = now.date().toString(QStringLiteral("yyyyMMdd"));
    if (const std::optional<int> count = Count(folder, now.date()))
        return day + QStringLiteral("-%1").arg(*count, 3, 10, QLatin1Char('0'));
    return day + QLatin1Char('-') + now.time().toString(QStringLiteral("HHmmss"));
}
