#pragma once
// The language vlagomer-cli speaks to its user: Russian, as the window does,
// unless the user's language is English.
#include <optional>
#include <string_view>

enum class MessageLanguage { Russian, English };

// The language a locale name stands for: English for "en" alone or followed
// by '_', '.', '@' or '-' (en_US.UTF-8, en_GB, en); Russian for anything
// else ("C", "POSIX", ru_RU.UTF-8).
MessageLanguage LanguageOfLocale(std::string_view locale);

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, in
// the order POSIX gives them precedence; nothing when none is.
std::optional<std::string_view> MessagesLocaleVariable();

// The user's language, once at start: the locale variables when one is set;
// otherwise Russian on POSIX systems, and on Windows (where Wine and MSYS
// users set those variables) the language of the user's interface.
MessageLanguage UserMessageLanguage();
