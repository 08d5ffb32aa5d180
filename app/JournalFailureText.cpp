/*
 * Turns a journal's failure into one Russian sentence for the user, chosen by the failure's code
 * and naming the file, with the system's own reason added at the end where there is one.
 */
#include "app/JournalFailureText.h"

#include "record/RecordJournal.h"

#include <QDir>

#include <cstring>

QString JournalFailureText(const JournalFailure& failure)
{
    const QString file = QDir::toNativeSeparators(failure.Path);
    QString text;
    switch (failure.Code) {
    case JournalError::None:
        // Leaves before the system's reason is added, so the text is empty here whatever
        // SystemError holds.
        return {};
    case JournalError::CannotCreate:
        text = QStringLiteral("не удалось создать файл %1").arg(file);
        break;
    case JournalError::CannotWrite:
        text = QStringLiteral("не удалось записать в файл %1").arg(file);
        break;
    case JournalError::InUse:
        text = QStringLiteral("в файл %1 пишет запись другая копия программы").arg(file);
        break;
    case JournalError::Full:
        // Shifting by 20 turns bytes into whole megabytes of 1048576 bytes: 3145728 >> 20 gives 3.
        text = QStringLiteral("файл %1 достиг предельного размера (%2 МБ)").arg(file).arg(JournalMaxBytes >> 20);
        break;
    case JournalError::CannotOpen:
        text = QStringLiteral("не удалось открыть файл %1").arg(file);
        break;
    case JournalError::CannotRead:
        text = QStringLiteral("не удалось прочитать файл %1").arg(file);
        break;
    case JournalError::TooLarge:
        text = QStringLiteral("файл %1 больше %2 МБ").arg(file).arg(JournalMaxBytes >> 20);
        break;
    case JournalError::NotAJournal:
        text = QStringLiteral("файл %1 — не журнал записи").arg(file);
        break;
    case JournalError::BadLine:
        text = QStringLiteral("строка %1 файла %2 повреждена").arg(failure.Line).arg(file);
        break;
    }
    // Zero means the system gave no reason. strerror answers in the system's own encoding, hence
    // fromLocal8Bit.
    if (failure.SystemError != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure.SystemError));
    return text;
}
