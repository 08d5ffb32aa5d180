/*
 * Lets the locale variables decide first and asks Windows for the interface language only when
 * none of them is set.
 */
#include "cli/MessageLanguage.h"

#include <windows.h>

MessageLanguage UserMessageLanguage()
{
    if (const std::optional<std::string_view> locale = MessagesLocaleVariable())
        return LanguageOfLocale(*locale);
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_ENGLISH ? MessageLanguage::English
                                                                       : MessageLanguage::Russian;
}
