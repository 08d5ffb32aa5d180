/*
 * Reads journal text back into a Record, lists journals that lack an end event and adds one to
 * them. ParseRecordJournal replays the events in file order through the Record's own methods, and
 * ReadRecordJournal adds the file access and its errors. FindUnfinishedJournals looks at no more
 * than the last TailBytes bytes of a file, so a journal it lists may still fail to parse.
 * FinishJournal parses the whole journal first and opens it to write only if that succeeded.
 */
#include "record/JournalReading.h"

#include "record/JournalFile.h"
#include "record/JournalLine.h"
#include "record/RecordJournal.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
#include <string>

namespace {

// Enough for the last whole line of any journal.
constexpr std::size_t TailBytes = 2 * JournalMaxLineBytes;

// content goes back with what was read before the failure, so a failed result can hold part of a
// record.
JournalContent Failed(JournalContent content, JournalError code, std::size_t line = 0)
{
    content.Failure.Code = code;
    content.Failure.Line = line;
    return content;
}

} // namespace

JournalContent ParseRecordJournal(std::string_view bytes)
{
    JournalContent content;
    const std::size_t lastEnd = bytes.rfind('\n');
    // For the bytes ab, '\n', cd the last line end is at 2, so CompleteBytes is 3 and cd is the
    // torn tail.
    content.CompleteBytes = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
    content.TornTail = content.CompleteBytes < bytes.size();
    std::string_view rest = bytes.substr(0, content.CompleteBytes);

    RecordTime lastEvent;
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (number == 1) {
            if (line != JournalFirstLine)
                return Failed(std::move(content), JournalError::NotAJournal);
            continue;
        }
        // Tested before parsing, or a lost line would fail as BadLine. It still takes up a number,
        // so Failure.Line counts lines as they stand in the file.
        if (line.find('\0') != std::string_view::npos) {
            ++content.LostLines;
            continue;
        }
        const std::optional<JournalEvent> event = ParseJournalLine(line);
        const bool begins = event && event->What == JournalEvent::Kind::Begin;
        if (!event || content.Finished || begins != (number == 2))
            return Failed(std::move(content), JournalError::BadLine, number);
        Record& record = content.Read;
        lastEvent = event->Time;
        switch (event->What) {
        case JournalEvent::Kind::Begin: record.Begin(event->Time, event->Operator, event->Name); break;
        case JournalEvent::Kind::Reading: record.Add(event->Reading); break;
        case JournalEvent::Kind::Gap: record.MarkGap(event->Time); break;
        case JournalEvent::Kind::Sample: record.NewSample(event->Time, event->Name); break;
        case JournalEvent::Kind::End:
            record.End(event->Time);
            content.Finished = true;
            break;
        }
    }
    if (!content.Read.Begun())
        return Failed(std::move(content), JournalError::NotAJournal);
    // Does nothing after an end event, for the Record no longer runs then.
    content.Read.End(lastEvent);
    return content;
}

JournalContent ReadRecordJournal(const QString& path)
{
    std::string bytes;
    bool tooLarge = false;
    const int error = JournalFile::ReadWhole(path, JournalMaxBytes, bytes, tooLarge);
    JournalContent content = error != 0 ? Failed({}, error == EIO ? JournalError::CannotRead : JournalError::CannotOpen)
                             : tooLarge ? Failed({}, JournalError::TooLarge)
                                        : ParseRecordJournal(bytes);
    content.Failure.Path = path;
    content.Failure.SystemError = error;
    return content;
}

QString RecordJournalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/records");
}

std::vector<QString> FindUnfinishedJournals(const QString& folder)
{
    std::vector<QString> unfinished;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name | QDir::Reversed)) {
        const QString path = dir.filePath(name);
        // Another program's running record.
        if (JournalFile::InUse(path))
            continue;
        std::string tail;
        if (JournalFile::ReadTail(path, TailBytes, tail) != 0)
            continue;
        bool finished;
        // A tail shorter than this is the whole file. One that fails with BadLine before an end
        // event is still listed.
        if (tail.size() < TailBytes) {
            // All of it: one that holds no begin (cut off at its start) holds nothing to offer.
            const JournalContent content = ParseRecordJournal(tail);
            if (content.Failure.Code == JournalError::NotAJournal)
                continue;
            finished = content.Finished;
        } else {
            // The last whole line.
            const std::string_view whole = std::string_view(tail).substr(0, tail.rfind('\n'));
            // whole has lost its final '\n' and any torn part, so the '\n' found here is the one
            // before the last whole line.
            const std::size_t lineStart = whole.rfind('\n');
            finished = lineStart != std::string_view::npos && whole.substr(lineStart + 1).starts_with("end\t");
        }
        if (!finished)
            unfinished.push_back(path);
    }
    return unfinished;
}

JournalFailure FinishJournal(const QString& path)
{
    const JournalContent content = ReadRecordJournal(path);
    if (content.Failure || content.Finished)
        return content.Failure;
    JournalFile file;
    int error = file.OpenExisting(path);
    // EACCES can also mean missing rights, so InUse is asked before it is reported as a journal in
    // use.
    if (error == EWOULDBLOCK || (error == EACCES && JournalFile::InUse(path)))
        return {.Code = JournalError::InUse, .Path = path, .SystemError = error};
    // The cut comes before the append: the end event would otherwise join the torn line and spoil
    // both.
    if (error == 0 && content.TornTail)
        error = file.Truncate(static_cast<std::int64_t>(content.CompleteBytes));
    if (error == 0)
        error = file.Append(JournalLine({.What = JournalEvent::Kind::End, .Time = content.Read.Ended()}));
    if (error == 0)
        error = file.Sync();
    if (error != 0)
        return {.Code = JournalError::CannotWrite, .Path = path, .SystemError = error};
    return {};
}
