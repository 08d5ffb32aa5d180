// The language vlagomer-cli speaks: Russian, as the window does, unless the
// locale variables that rule messages (LC_ALL, then LC_MESSAGES, then LANG)
// name English.
#include "cli/tests/CliProcess.h"

#include "platform/ProgramVersion.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace {

enum class Expected {
    Russian,
    English,
    // None of the variables set: Russian on POSIX systems; on Windows the
    // language of the user's interface, which Wine started without them
    // takes to be English.
    InterfaceLanguage,
};

struct UserLocale {
    const char* label;
    CliLocale locale;
    Expected language;
};

bool English(const UserLocale& user)
{
    const bool underWine = std::getenv("VLAGOMER_CLI_RUNNER") != nullptr;
    return user.language == Expected::English || (user.language == Expected::InterfaceLanguage && underWine);
}

const UserLocale Locales[] = {
    // LANG, LC_MESSAGES, LC_ALL
    {"Russian", {"ru_RU.UTF-8", "", ""}, Expected::Russian},
    {"English", {"en_US.UTF-8", "", ""}, Expected::English},
    {"BritishEnglish", {"en_GB", "", ""}, Expected::English},
    {"C", {"C", "", ""}, Expected::Russian},
    {"Unset", {"", "", ""}, Expected::InterfaceLanguage},
    {"LcAllEnglishOverLangRussian", {"ru_RU.UTF-8", "", "en_US.UTF-8"}, Expected::English},
    {"LcMessagesEnglishOverLangRussian", {"ru_RU.UTF-8", "en_GB.UTF-8", ""}, Expected::English},
    {"LcAllCOverLangEnglish", {"en_US.UTF-8", "", "C"}, Expected::Russian},
};

struct Fault {
    const char* label;
    std::vector<std::string> arguments; // {port}: a device that is not there
    int status;
    const char* russian; // the start of standard error
    const char* english;
};

const Fault Faults[] = {
    {"NoCommand", {}, 2, "vlagomer-cli: не указана команда (см. vlagomer-cli --help)\n",
     "vlagomer-cli: no command given (see vlagomer-cli --help)\n"},
    {"UnknownCommand", {"erase"}, 2, "vlagomer-cli: неизвестная команда 'erase' (см. vlagomer-cli --help)\n",
     "vlagomer-cli: unknown command 'erase' (see vlagomer-cli --help)\n"},
    {"MissingPort", {"watch", "--seconds", "1"}, 2,
     "vlagomer-cli: watch: не указан PORT (см. vlagomer-cli watch --help)\n",
     "vlagomer-cli: watch: missing PORT (see vlagomer-cli watch --help)\n"},
    // The reason after the port's name is the link's own, in Russian alone.
    {"PortThatWillNotOpen", {"read", "{port}"}, 1, "vlagomer-cli: не удаётся открыть {port}: ",
     "vlagomer-cli: cannot open {port}: "},
};

void PrintTo(const UserLocale& locale, std::ostream* out)
{
    *out << locale.label;
}

class CliLanguage : public ::testing::TestWithParam<UserLocale> {};

TEST_P(CliLanguage, TellsEveryFaultInTheUsersLanguage)
{
    const QTemporaryDir folder;
    const std::string missingPort = folder.path().toStdString() + "/ttyUSB0";
    for (const Fault& fault : Faults) {
        SCOPED_TRACE(fault.label);
        std::vector<std::string> arguments = fault.arguments;
        for (std::string& argument : arguments)
            argument = argument == "{port}" ? missingPort : argument;
        std::string expected = English(GetParam()) ? fault.english : fault.russian;
        if (const std::size_t port = expected.find("{port}"); port != std::string::npos)
            expected.replace(port, 6, missingPort);

        const CliResult run = RunCli(GetParam().locale, arguments);
        EXPECT_EQ(run.ExitCode, fault.status) << run.Err;
        EXPECT_EQ(run.Err.substr(0, expected.size()), expected);
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_P(CliLanguage, HelpsInTheUsersLanguageAndTellsTheVersionAsEver)
{
    const CliResult help = RunCli(GetParam().locale, {"read", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    const std::string usage = English(GetParam()) ? "Usage: " : "Использование: ";
    EXPECT_EQ(help.Out.rfind(usage + "vlagomer-cli read PORT [-o FILE.lbr]\n", 0), 0u) << help.Out;

    EXPECT_EQ(RunCli(GetParam().locale, {"--version"}).Out, VersionText("vlagomer-cli")) << "the same in every language";
}

INSTANTIATE_TEST_SUITE_P(Locales, CliLanguage, ::testing::ValuesIn(Locales),
                         [](const ::testing::TestParamInfo<UserLocale>& info) { return std::string(info.param.label); });

} // namespace
