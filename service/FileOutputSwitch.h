#pragma once
// The file-output switch of its panel: it only says so in status panel 1;
// no file is opened or written.
#include <QString>

inline QString FileOutputStatusText(bool ticked)
{
    return ticked ? QStringLiteral("Вывод в файл!") : QString();
}
