// vlagomer-cli report: the measurement protocol of a saved record, the same
// PDF the window saves.
#include "cli/Commands.h"

#include "cli/Messages.h"
#include "platform/ProgramVersion.h"
#include "record/JournalReading.h"
#include "record/RecordJournal.h"
#include "report/ProtocolNumber.h"
#include "report/ProtocolPdf.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// The reason MakeProtocol sets inside its "record unreadable" message. Codes with a text of their
// own return from the switch; the others leave it and are told by the system's error text.
std::string Why(const Messages& say, const JournalFailure& failure)
{
    switch (failure.Code) {
    case JournalError::TooLarge:
        // The limit is told in whole mebibytes: the shift by 20 divides by 1048576, so 67108864
        // bytes would be told as 64.
        return say(Message::RecordTooLarge, {std::to_string(JournalMaxBytes >> 20)});
    case JournalError::NotAJournal:
        return say(Message::NotARecordJournal);
    case JournalError::CannotOpen:
        // The journal's reader refuses anything but a regular file so.
        if (failure.SystemError == EINVAL)
            return say(Message::RecordNotARegularFile);
        break;
    case JournalError::BadLine:
        return say(Message::RecordBadLine, {std::to_string(failure.Line)});
    default:
        break;
    }
    // A failure that carries no errno is told as an input/output error, because strerror(0) would
    // describe a success.
    return std::strerror(failure.SystemError != 0 ? failure.SystemError : EIO);
}

std::string ProgramName()
{
    std::string version = VersionText("vlagomer-cli");
    // pop_back needs a string that is not empty, so this relies on VersionText ending its text
    // with one line end character.
    version.pop_back(); // its line end
    return version;
}

} // namespace

// The record is read and checked before a protocol number is asked for, so an unreadable or empty
// record, or too many process readings, ends the command first.
int MakeProtocol(const CliCommand& command)
{
    const Messages say(command.Language);
    const JournalContent journal = ReadRecordJournal(QFile::decodeName(QByteArray::fromStdString(command.Record)));
    if (journal.Failure)
        return Failure(say(Message::RecordUnreadable, {command.Record, Why(say, journal.Failure)}));
    const Record& record = journal.Read;
    if (record.Readings().empty())
        return Failure(say(Message::RecordWithoutReadings, {command.Record}));
    // Fewer values than samples pass: with 3 samples, 2 or 3 values are taken and 4 are refused.
    if (command.ProcessReadings.size() > record.Samples().size())
        return Failure(say(Message::MoreProcessReadingsThanSamples,
                           {command.Record, std::to_string(record.Samples().size()),
                            std::to_string(command.ProcessReadings.size())}));

    ProtocolContent content;
    // The clock is read once, so the number and the date in the protocol come from the same moment
    // even around midnight.
    content.Made = QDateTime::currentDateTime();
    content.Number = NextProtocolNumber(RecordJournalFolder(), content.Made);
    content.Program = QString::fromStdString(ProgramName());
    // A "-" keeps the place of a sample without a process reading: "1.2 - 1.3" becomes "1.2", "",
    // "1.3", and the third value stays third.
    for (const std::string& reading : command.ProcessReadings)
        content.ProcessReadings.push_back(reading == "-" ? std::string() : reading);
    content.PermittedError = command.PermittedError;
    content.Settled = command.Settled;
    content.Unfinished = !journal.Finished;
    content.LostLines = journal.LostLines;

    const std::string number = content.Number.toStdString();
    if (command.File == "-") {
        const QByteArray pdf = ProtocolPdf(record, content);
        if (pdf.isEmpty())
            return Failure(say(Message::ProtocolNotMade));
        // Cleared first, so that an errno left by an earlier call is not told as the reason of
        // this failure. The flush is part of the check because fwrite may only have filled the
        // buffer.
        errno = 0;
        if (std::fwrite(pdf.constData(), 1, static_cast<std::size_t>(pdf.size()), stdout)
                != static_cast<std::size_t>(pdf.size())
            || std::fflush(stdout) != 0)
            return Failure(errno != 0 ? say(Message::CannotWriteStandardOutputBecause, {std::strerror(errno)})
                                      : say(Message::CannotWriteStandardOutput));
        // Standard output carries the PDF here, so the notice goes to standard error; mixed in, it
        // would spoil the document.
        std::cerr << say(Message::ProtocolWritten, {number, "-"}) << '\n';
        return ExitSuccess;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(command.File));
    if (const std::optional<ProtocolFailure> failure = SaveProtocolPdf(path, record, content)) {
        if (failure->SystemError == 0 && !failure->SystemText.isEmpty())
            return Failure(say(Message::CannotCreateFileBecause, {command.File, failure->SystemText.toStdString()}));
        return Failure(say.FileFailure(Message::CannotCreateFile, command.File, failure->SystemError));
    }
    std::cout << say(Message::ProtocolWritten, {number, command.File}) << '\n';
    return ExitSuccess;
}
