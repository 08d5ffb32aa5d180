// vlagomer-cli: the instrument from a terminal, on the window's own link,
// protocol and grade list code.
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/MessageLanguage.h"
#include "cli/Messages.h"
#include "cli/SupportReportFile.h"
#include "platform/ProgramVersion.h"

#include <QCoreApplication>
#ifdef VLAGOMER_CLI_REPORT
#include <QGuiApplication>
#endif

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

int Failure(const std::string& message)
{
    std::cerr << "vlagomer-cli: " << message << '\n';
    return ExitFailure;
}

namespace {

#ifdef VLAGOMER_CLI_REPORT
void QuietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "vlagomer-cli: " << message.toStdString() << '\n';
}
#endif

int RunCommand(const CliCommand& command)
{
    switch (command.Action) {
    case CliAction::Ports:
        return ListPorts(command);
    case CliAction::Watch:
        return WatchReadings(command);
    case CliAction::Read:
        return ReadGradeTable(command);
    case CliAction::Write:
        return WriteGradeTable(command);
    case CliAction::Report:
#ifdef VLAGOMER_CLI_REPORT
        return MakeProtocol(command);
#else
        break; // not among the commands this build parses
#endif
    }
    return ExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareConsole();
    const MessageLanguage language = UserMessageLanguage();
    const std::vector<std::string> text = CommandLineArguments(argc, argv);
    const std::vector<std::string_view> arguments(text.begin(), text.end());
    const ParsedCli parsed = ParseCli(arguments, language);
    if (!parsed.Help.empty()) {
        std::cout << parsed.Help;
        return ExitSuccess;
    }
    if (parsed.VersionWanted) {
        std::cout << VersionText("vlagomer-cli");
        return ExitSuccess;
    }
    if (!parsed.Command) {
        std::cerr << "vlagomer-cli: " << parsed.Error << '\n';
        return ExitUsage;
    }
    const Messages say(language);
    const std::string& report = parsed.Command->ReportFile;
    if (!report.empty())
        if (const std::optional<std::string> error = CheckReportCreatable(report, say))
            return Failure(*error);
    // The serial workers hand their results to the thread of this object;
    // the protocol's fonts come from a GUI application's platform, which on
    // Linux is the offscreen one: no window is shown, no display needed.
    std::unique_ptr<QCoreApplication> application;
#ifdef VLAGOMER_CLI_REPORT
    if (parsed.Command->Action == CliAction::Report) {
#ifndef _WIN32
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        // What the toolkit notes on its way ("XDG_RUNTIME_DIR not set") is
        // not for the user: everything the command tells is a message of ours.
        qInstallMessageHandler(QuietToolkit);
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    // The window's data folder, where its records and the protocols' count are.
    QCoreApplication::setApplicationName(QStringLiteral("vlagomer"));
    int status = ExitFailure;
    try {
        status = RunCommand(*parsed.Command);
    } catch (const std::exception& error) {
        status = Failure(error.what());
    }
    // What a command printed and did not check itself ("5 grades written").
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && errno != EPIPE && status == ExitSuccess)
        status = Failure(say(Message::CannotWriteStandardOutput));
    if (!report.empty()) {
        if (const std::optional<std::string> error = WriteSupportReport(report, say)) {
            Failure(*error);
            if (status == ExitSuccess)
                status = ExitFailure;
        } else
            std::cerr << "vlagomer-cli: " << say(Message::SupportReportWritten, {report}) << '\n';
    }
    return status;
}
