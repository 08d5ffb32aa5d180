/*
 * Lets the locale variables decide, with Russian as the fallback.
 */
#include "cli/MessageLanguage.h"

MessageLanguage UserMessageLanguage()
{
    const std::optional<std::string_view> locale = MessagesLocaleVariable();
    return locale ? LanguageOfLocale(*locale) : MessageLanguage::Russian;
}
