// vlagomer-cli watch: the readings of every poll, as plain lines or CSV.
#include "cli/Commands.h"

#include "cli/CommandLine.h"
#include "cli/InstrumentSession.h"
#include "cli/Messages.h"
#include "cli/ReadingText.h"

#include <QDateTime>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

std::string LocalTimeNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

// Standard output written and flushed: nothing when it took the text, else
// the errno of the failure.
int WriteOut(const std::string& text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return 0;
    const int error = errno != 0 ? errno : EIO;
    std::clearerr(stdout); // told here, not again at the end
    return error;
}

} // namespace

int WatchReadings(const CliCommand& command)
{
    const Messages say(command.Language);
    InstrumentSession session(command.Language);
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    const bool csvOnly = command.CsvFile == "-";
    std::ofstream csvFile;
    if (!command.CsvFile.empty() && !csvOnly) {
        errno = 0;
        csvFile.open(FilesystemPath(command.CsvFile), std::ios::binary | std::ios::trunc);
        if (!csvFile)
            return Failure(say.FileFailure(Message::CannotCreateFile, command.CsvFile, errno));
    }
    std::ofstream* const csv = csvFile.is_open() ? &csvFile : nullptr;

    // A reader that has gone (watch ... | head -1) ends the run as it would
    // end with Ctrl+C; any other failure to write is one.
    bool readerGone = false;
    const auto out = [&](const std::string& text) {
        if (const int error = WriteOut(text); error == EPIPE) {
            readerGone = true;
            session.Finish();
        } else if (error != 0) {
            session.Fail(say(Message::CannotWriteStandardOutputBecause, {std::strerror(error)}));
        }
    };
    const std::string header = ReadingCsvHeader() + '\n';
    if (csvOnly)
        out(header);
    if (csv != nullptr && !(*csv << header << std::flush))
        return Failure(say(Message::CannotWriteFile, {command.CsvFile}));

    bool answered = false;
    session.OnStatus = [&](StatusBytes frame) {
        answered = true;
        const std::string time = LocalTimeNow();
        out((csvOnly ? ReadingCsvRow(time, frame) : ReadingLine(time, frame)) + '\n');
        if (csv != nullptr && !(*csv << ReadingCsvRow(time, frame) << '\n' << std::flush))
            throw std::runtime_error(say(Message::CannotWriteFile, {command.CsvFile}));
    };
    std::optional<std::chrono::milliseconds> limit;
    if (command.Seconds)
        limit = std::chrono::milliseconds(static_cast<long long>(*command.Seconds * 1000.0));
    if (const std::optional<std::string> failure = session.Run(limit, {}))
        return Failure(*failure);
    // A run shorter than the link watchdog's 3 s ends before it can tell.
    if (!answered)
        return Failure(session.NoReplyReason());
    return ExitSuccess;
}
