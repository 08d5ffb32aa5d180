// vlagomer-cli watch: the readings of every poll, as plain lines or CSV,
// and the figures of W when it ends.
#include "cli/Commands.h"

#include "cli/InstrumentSession.h"
#include "cli/Messages.h"
#include "cli/ReadingText.h"

#include "platform/NumberText.h"
#include "record/Record.h"
#include "record/RecordCsv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

// Now, in UTC ("...Z") or in local time with its offset.
RecordTime TimeNow(bool local)
{
    const RecordTime now = RecordTime::Now();
    return local ? now : RecordTime{now.UtcMs, 0};
}

std::string Summary(const Messages& say, const SampleStatistics& w)
{
    const std::optional<double> spread = w.StdDevW();
    const std::string_view pattern = RowOf(Reading::W).Column.Pattern;
    return say(Message::WatchSummary, {std::to_string(w.Count), FormatFloat("#0.0000", w.MeanW),
                                       spread ? FormatFloat("#0.0000", *spread) : "—", FormatFloat(pattern, w.MinW),
                                       FormatFloat(pattern, w.MaxW)});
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
        csvFile.open(command.CsvFile, std::ios::binary | std::ios::trunc);
        if (!csvFile)
            return Failure(say.FileFailure(Message::CannotCreateFile, command.CsvFile, errno));
    }
    std::ofstream* const csv = csvFile.is_open() ? &csvFile : nullptr;
    // The window's record CSV when a dialect is named, else the columns of the plain lines.
    const std::optional<RecordCsv> record = command.Dialect ? std::optional(RecordCsv(*command.Dialect)) : std::nullopt;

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
    const std::string header = record ? record->Start() : ReadingCsvHeader() + '\n';
    if (csvOnly)
        out(header);
    if (csv != nullptr && !(*csv << header << std::flush))
        return Failure(say(Message::CannotWriteFile, {command.CsvFile}));

    // The run as one sample, without keeping its readings.
    Record::Sample sample;
    session.OnStatus = [&](StatusBytes frame) {
        const RecordTime time = TimeNow(command.LocalTime);
        const RecordReading reading = RecordReadingOf(frame, time);
        const std::string timeText = time.LocalText().toStdString();
        const std::string row = record ? record->ReadingRow("", reading) : ReadingCsvRow(timeText, frame) + '\n';
        out(csvOnly ? row : ReadingLine(timeText, frame) + '\n');
        if (csv != nullptr && !(*csv << row << std::flush))
            throw std::runtime_error(say(Message::CannotWriteFile, {command.CsvFile}));
        // The figures are of the readings shown.
        if (readerGone)
            return;
        if (sample.Statistics.Count == 0)
            sample.Start = time;
        sample.End = time;
        sample.Statistics.Add(reading);
    };
    std::optional<std::chrono::milliseconds> limit;
    if (command.Seconds)
        limit = std::chrono::milliseconds(static_cast<long long>(*command.Seconds * 1000.0));
    if (const std::optional<std::string> failure = session.Run(limit, {}))
        return Failure(*failure);
    // A run shorter than the link watchdog's 3 s ends before it can tell.
    if (sample.Statistics.Count == 0)
        return Failure(session.NoReplyReason());

    if (record) {
        const std::string summary = record->SummaryStart() + record->SummaryRow(sample, "");
        if (const int error = csvOnly && !readerGone ? WriteOut(summary) : 0; error != 0 && error != EPIPE)
            return Failure(say(Message::CannotWriteStandardOutputBecause, {std::strerror(error)}));
        if (csv != nullptr && !(*csv << summary << std::flush))
            return Failure(say(Message::CannotWriteFile, {command.CsvFile}));
    }
    std::cerr << "vlagomer-cli: " << Summary(say, sample.Statistics) << '\n';
    return ExitSuccess;
}
