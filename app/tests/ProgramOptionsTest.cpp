// The command line of vlagomer, parsed and as the built program answers it.
#include "app/CommandLineAnswer.h"
#include "app/ProgramOptions.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the command line at two levels. In-process tables feed arguments to ParseProgramOptions
// and text to BoxParagraphs and compare the results, while the ProgramCommandLine tests start the
// built executable through RunProgram and check its exit code and both output streams. Each of
// those tests builds its child's environment from the system one, changing the variables that
// choose the display platform or the language, so the machine's own settings do not decide the
// outcome.
struct OptionsCase {
    const char* Name;
    // Views, not copies: the rows pass string literals, which outlive the tests. A view of a
    // temporary string would dangle by the time the test reads it.
    std::vector<std::string_view> Arguments;
    bool Service;
    bool Help;
    const char* Error;
    // Last and defaulted, so that only a row that expects the version needs to mention it.
    bool Version = false;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const OptionsCase& row, std::ostream* out) { *out << row.Name; }

class ProgramOptionsParsing : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsParsing, Understands)
{
    const ProgramOptions options = ParseProgramOptions(GetParam().Arguments);
    EXPECT_EQ(options.Service, GetParam().Service);
    EXPECT_EQ(options.HelpWanted, GetParam().Help);
    EXPECT_EQ(options.Error, GetParam().Error);
    EXPECT_EQ(options.VersionWanted, GetParam().Version);
}

// An unknown argument does not stop the parsing: "--frobnicate --help" gives both the error and
// HelpWanted, and "--service COM3" keeps Service true while the error names COM3. The last
// argument of the macro makes test names out of Name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramOptionsParsing,
    ::testing::Values(OptionsCase{"None", {}, false, false, ""},
                      OptionsCase{"Service", {"--service"}, true, false, ""},
                      OptionsCase{"Help", {"--help"}, false, true, ""},
                      OptionsCase{"ShortHelp", {"-h"}, false, true, ""},
                      OptionsCase{"WindowsHelp", {"/?"}, false, true, ""},
                      OptionsCase{"HelpAfterAnUnknownOne", {"--frobnicate", "--help"}, false, true,
                                  "unknown argument '--frobnicate'"},
                      OptionsCase{"Version", {"--service", "--version"}, true, false, "", true},
                      OptionsCase{"Unknown", {"--service", "COM3"}, true, false, "unknown argument 'COM3'"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.Name); });

struct Reflow {
    const char* Name;
    std::string Terminal;
    std::string Box;
};

void PrintTo(const Reflow& row, std::ostream* out) { *out << row.Name; }

class BoxParagraphsOf : public ::testing::TestWithParam<Reflow> {};

TEST_P(BoxParagraphsOf, JoinsWhatTheTerminalsWidthBroke)
{
    EXPECT_EQ(BoxParagraphs(GetParam().Terminal), GetParam().Box);
}

// A single line break inside a paragraph becomes a space and a blank line stays. An indented
// option line loses its indent, and the run of spaces before its description becomes a dash: "
// -h, --help  print" turns into "-h, --help — print", the single space after the comma being no
// separator. Deeper-indented lines join the description above, and an unindented line ends the
// options. The Usage row pins the whole Russian help, so a change to that text has to be made here
// too.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoxParagraphsOf,
    ::testing::Values(
        Reflow{"Version", "vlagomer 0.1.0\n", "vlagomer 0.1.0\n"},
        Reflow{"Paragraph", "one two\nthree\n\nfour\n", "one two three\n\nfour\n"},
        Reflow{"Options", "  --service   also open\n              the window\n  -h, --help  print\n",
               "--service — also open the window\n-h, --help — print\n"},
        Reflow{"ParagraphAfterOptions", "  --version   print\nUsage: x\n", "--version — print\nUsage: x\n"},
        Reflow{"Usage", ProgramUsageText(false),
               "Использование: vlagomer [--service]\n\nПрограмма эталонного влагомера нефти: показания прибора, "
               "таблица сортов, файлы списков сортов.\n\n--service — открыть также окно \"Сервисный режим\": "
               "калибровка, установка нуля, идентификация, очистка таблицы сортов влагомера, линии порта, передача "
               "набранного текста\n-h, --help — вывести эту справку и выйти\n--version — вывести версию и выйти\n"}),
    [](const ::testing::TestParamInfo<Reflow>& info) { return std::string(info.param.Name); });

struct ProgramRun {
    int ExitCode;
    QString Output;
    QString Errors;
};

// Runs the executable to its end with exactly the given environment. A failed start or a run over
// a minute fails the calling test but still returns, and the exit code then says nothing. The
// check is an EXPECT because ASSERT compiles only in functions returning void.
ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    // QStringLiteral needs the macro to expand to a string literal, so the build has to define it
    // with its quotes.
    program.start(QStringLiteral(VLAGOMER_EXECUTABLE), arguments);
    EXPECT_TRUE(program.waitForFinished(60000));
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

TEST(ProgramCommandLine, HelpListsTheServiceOptionWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: inherited as "offscreen", it would let the toolkit start without a
    // display and hide that the help depends on one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    const ProgramRun run = RunProgram({QStringLiteral("--help")}, environment);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("--service"))) << run.Output.toStdString();
}

// In the window's language, in English for an English user.
TEST(ProgramCommandLine, HelpSpeaksTheUsersLanguage)
{
    struct Locale {
        const char* lcAll;
        const char* lang;
        const char* firstLine;
    };
    // An empty LC_ALL counts as unset and LANG decides; a filled one wins, so en_GB over a Russian
    // LANG gives English. Anything not English falls back to Russian, and "enx" shows that
    // beginning with "en" is not enough.
    for (const Locale& locale : {Locale{"", "ru_RU.UTF-8", "Использование: vlagomer [--service]"},
                                 Locale{"", "en_US.UTF-8", "Usage: vlagomer [--service]"},
                                 Locale{"en_GB.UTF-8", "ru_RU.UTF-8", "Usage: vlagomer [--service]"},
                                 Locale{"", "C", "Использование: vlagomer [--service]"},
                                 Locale{"", "enx", "Использование: vlagomer [--service]"}}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_MESSAGES ranks between LC_ALL and LANG, so an inherited value would override LANG in
        // the rows where LC_ALL is empty.
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.insert(QStringLiteral("LC_ALL"), QString::fromUtf8(locale.lcAll));
        environment.insert(QStringLiteral("LANG"), QString::fromUtf8(locale.lang));
        const ProgramRun run = RunProgram({QStringLiteral("--help")}, environment);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Output.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(locale.firstLine))
            << locale.lcAll << " " << locale.lang;
        EXPECT_TRUE(run.Output.contains(QStringLiteral("--service")));
    }
}

TEST(ProgramCommandLine, UnknownArgumentIsRefused)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the run work on a machine without a display even if the toolkit starts before the
    // argument is refused.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun run = RunProgram({QStringLiteral("--servce")}, environment);
    EXPECT_EQ(run.ExitCode, 2);
    // The language is left to the machine here, so only the quoted argument, the same in both
    // languages, is looked for.
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("'--servce'"))) << run.Errors.toStdString();
    EXPECT_TRUE(run.Output.isEmpty());
}

// Refused in the help's language, with where to find the usage.
TEST(ProgramCommandLine, UnknownArgumentIsRefusedInTheUsersLanguage)
{
    struct Refusal {
        const char* lang;
        const char* text;
    };
    for (const Refusal& row : {Refusal{"ru_RU.UTF-8", "vlagomer: неизвестный параметр 'COM3'\nСправка: 'vlagomer --help'.\n"},
                               Refusal{"en_US.UTF-8", "vlagomer: unknown argument 'COM3'\nTry 'vlagomer --help'.\n"}}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both outrank LANG, which alone is to choose the language in these rows.
        for (const char* name : {"LC_ALL", "LC_MESSAGES"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LANG"), QString::fromUtf8(row.lang));
        const ProgramRun run = RunProgram({QStringLiteral("COM3")}, environment);
        EXPECT_EQ(run.ExitCode, 2) << row.lang;
        // After whatever the toolkit warns of.
        EXPECT_TRUE(run.Errors.endsWith(QString::fromUtf8(row.text))) << run.Errors.toStdString();
    }
}

} // namespace
