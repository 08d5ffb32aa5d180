#pragma once
// The number on every page of a protocol: the day it is made and the count
// of protocols made that day, "20270103-002". The count is kept in the file
// `protocol-count` of the folder given (the user's data folder, which the
// window and vlagomer-cli share), under a lock, so two programs making a
// protocol at once get two numbers.
#include <QDate>
#include <QDateTime>
#include <QString>

// Counts this one. Where the count cannot be kept (the folder cannot be made
// or written, the lock is held for seconds), the number is the day and the
// time to the second, "20270103-173512": still one of its own, without a count.
QString NextProtocolNumber(const QString& folder, const QDateTime& now);
