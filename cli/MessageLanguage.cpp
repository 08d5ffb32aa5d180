/*
 * Derives the message language from locale names, found by searching the environment.
 */
#include "cli/MessageLanguage.h"

#include <cstdlib>

MessageLanguage LanguageOfLocale(std::string_view locale)
{
    if (!locale.starts_with("en"))
        return MessageLanguage::Russian;
    const std::string_view rest = locale.substr(2);
    // The separator keeps other codes that begin alike apart: "en_GB" leaves "_GB" and is English,
    // "eng" leaves "g" and is Russian.
    const bool english = rest.empty() || rest[0] == '_' || rest[0] == '.' || rest[0] == '@' || rest[0] == '-';
    return english ? MessageLanguage::English : MessageLanguage::Russian;
}

std::optional<std::string_view> MessagesLocaleVariable()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return std::nullopt;
}
