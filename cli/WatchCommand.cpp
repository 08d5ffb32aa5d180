// vlagomer-cli watch: the readings of every poll, as plain lines or CSV.
#include "cli/Commands.h"

#include "cli/InstrumentSession.h"
#include "cli/ReadingText.h"

#include <QDateTime>

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

std::string LocalTimeNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

int WatchReadings(const CliCommand& command)
{
    InstrumentSession session;
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    const bool csvOnly = command.CsvFile == "-";
    std::ofstream csvFile;
    if (!command.CsvFile.empty() && !csvOnly) {
        csvFile.open(command.CsvFile, std::ios::binary | std::ios::trunc);
        if (!csvFile)
            return Failure("cannot create " + command.CsvFile);
    }
    std::ostream* const csv = csvOnly ? &std::cout : csvFile.is_open() ? &csvFile : nullptr;
    if (csv != nullptr)
        *csv << ReadingCsvHeader() << '\n' << std::flush;

    session.OnStatus = [&](const StatusFields& fields) {
        const StatusValues values = StatusValuesOf(fields);
        const std::string time = LocalTimeNow();
        if (!csvOnly)
            std::cout << ReadingLine(time, values) << std::endl;
        if (csv != nullptr && !(*csv << ReadingCsvRow(time, values) << '\n' << std::flush))
            throw std::runtime_error("cannot write " + command.CsvFile);
    };
    std::optional<std::chrono::milliseconds> limit;
    if (command.Seconds)
        limit = std::chrono::milliseconds(static_cast<long long>(*command.Seconds * 1000.0));
    if (const std::optional<std::string> failure = session.Run(limit, {}))
        return Failure(*failure);
    return ExitSuccess;
}
