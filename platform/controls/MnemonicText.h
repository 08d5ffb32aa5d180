#pragma once
// A caption as it is shown: without the '&' that marks its Alt key
// ("&Открыть" shows "Открыть"; "&&" shows one '&').
#include <QString>

inline QString WithoutMnemonic(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}
