/*
 * Reads the command line twice around the toolkit's start: the first pass answers help or version
 * and exits with 0; the second, on what the toolkit left in argv, refuses an unknown argument with
 * 2 or opens the main window.
 */
#include "app/Application.h"
#include "app/CommandLineAnswer.h"
#include "app/MainWindowProgram.h"
#include "app/ProgramOptions.h"
#include "app/ProgramWindow.h"
#include "app/ToolkitEnvironment.h"
#include "platform/ProgramVersion.h"

#include <QStyleFactory>

#include <string_view>
#include <vector>

namespace {

ProgramOptions OptionsOf(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return ParseProgramOptions(arguments);
}

} // namespace

int main(int argc, char** argv)
{
    // Help and the version need no display: they are answered before the toolkit starts.
    const ProgramOptions early = OptionsOf(argc, argv);
    // When both are asked for, help wins. Errors are passed over here, since argv may still hold
    // the toolkit's own options.
    if (early.HelpWanted || early.VersionWanted) {
        ShowCommandLineAnswer(early.HelpWanted ? ProgramUsageText(UsageInEnglish()) : VersionText("vlagomer"),
                              AnswerKind::Information);
        return 0;
    }
    PrepareToolkitEnvironment();
    Application application(argc, argv); // takes the toolkit's own options out of argv
    const ProgramOptions options = OptionsOf(argc, argv);
    if (!options.Error.empty()) {
        ShowCommandLineAnswer(UnknownArgumentText(options.UnknownArgument, UsageInEnglish()), AnswerKind::Refusal);
        return 2;
    }
    Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The reference stays good: options lives in main until RunMainWindow returns.
    return RunMainWindow([&options] { return CreateProgramWindow(options); });
}
