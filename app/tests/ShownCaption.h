#pragma once
// What a button shows: its text without the '&' that marks its Alt key.
#include <QAbstractButton>
#include <QString>

inline QString ShownCaption(const QAbstractButton* button)
{
    const QString text = button->text();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&" shows one '&'.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}
