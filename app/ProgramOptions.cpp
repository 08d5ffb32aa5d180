#include "app/ProgramOptions.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

ProgramOptions ParseProgramOptions(std::span<const std::string_view> arguments)
{
    ProgramOptions options;
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h" || argument == "/?") {
            options.HelpWanted = true;
        } else if (argument == "--version") {
            options.VersionWanted = true;
        } else if (argument == "--service") {
            options.Service = true;
        } else if (options.Error.empty()) {
            options.UnknownArgument = argument;
            options.Error = "unknown argument '" + std::string(argument) + "'";
        }
    }
    return options;
}

std::string ProgramUsageText(bool english)
{
    if (!english)
        return "Использование: vlagomer [--service]\n"
               "\n"
               "Программа эталонного влагомера нефти: показания прибора, таблица сортов,\n"
               "файлы списков сортов.\n"
               "\n"
               "  --service   открыть также окно \"Сервисный режим\": калибровка, установка\n"
               "              нуля, идентификация, очистка таблицы сортов влагомера, линии\n"
               "              порта, передача набранного текста\n"
               "  -h, --help  вывести эту справку и выйти\n"
               "  --version   вывести версию и выйти\n";
    return "Usage: vlagomer [--service]\n"
           "\n"
           "The companion program of the reference moisture meter: live indication,\n"
           "the grade table, grade list files.\n"
           "\n"
           "  --service   also open the window \"Сервисный режим\": calibration, zero\n"
           "              settings, identification, clearing the instrument's grade\n"
           "              table, port lines, raw transfer\n"
           "  -h, --help  print this help and exit\n"
           "  --version   print the version and exit\n";
}

bool UsageInEnglish()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* const value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        // "en" alone or before '_', '.', '@' or '-': en_US.UTF-8, en; not "enx".
        const std::string_view locale(value);
        return locale.starts_with("en")
               && (locale.size() == 2 || std::string_view("_.@-").find(locale[2]) != std::string_view::npos);
    }
#ifdef _WIN32
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_ENGLISH;
#else
    return false;
#endif
}

std::string UnknownArgumentText(const std::string& argument, bool english)
{
    if (english)
        return "vlagomer: unknown argument '" + argument + "'\nTry 'vlagomer --help'.\n";
    return "vlagomer: неизвестный параметр '" + argument + "'\nСправка: 'vlagomer --help'.\n";
}
