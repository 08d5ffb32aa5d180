#pragma once
// What a button shows: its text without the '&' that marks its Alt key.
#include "platform/controls/MnemonicText.h"

#include <QAbstractButton>

inline QString ShownCaption(const QAbstractButton* button)
{
    return WithoutMnemonic(button->text());
}
