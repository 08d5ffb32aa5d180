/*
 * Appends events as lines to one file and keeps the bytes written in size_, so the size limit is
 * checked without asking the disk. Create() starts the count again, a successful Write() sets
 * unsynced_, and a successful Sync() clears it; a failed step leaves both as they were.
 */
#include "record/RecordJournal.h"

#include <string>

JournalFailure RecordJournal::Create(const QString& path)
{
    Close();
    path_ = path;
    size_ = 0;
    unsynced_ = false;
    if (const int error = file_.Create(path))
        return Failed(JournalError::CannotCreate, error);
    return {};
}

JournalFailure RecordJournal::Write(const JournalEvent& event)
{
    std::string line = JournalLine(event);
    // Parsed back without its final newline before the file is touched, so a refused event leaves
    // no partial line behind.
    if (!ParseJournalLine(std::string_view(line).substr(0, line.size() - 1)))
        return Failed(JournalError::BadLine, 0);
    if (event.What == JournalEvent::Kind::Begin)
        line.insert(0, std::string(JournalFirstLine) + '\n');
    // The header line is already in `line` here, so it counts towards the limit.
    if (size_ + static_cast<std::int64_t>(line.size()) > JournalMaxBytes)
        return Failed(JournalError::Full, 0);
    if (const int error = file_.Append(line))
        return Failed(JournalError::CannotWrite, error);
    size_ += static_cast<std::int64_t>(line.size());
    unsynced_ = true;
    return {};
}

JournalFailure RecordJournal::Sync()
{
    if (!unsynced_)
        return {};
    if (const int error = file_.Sync())
        return Failed(JournalError::CannotWrite, error);
    unsynced_ = false;
    return {};
}

void RecordJournal::Close()
{
    file_.Close();
}

JournalFailure RecordJournal::Failed(JournalError code, int systemError) const
{
    return {.Code = code, .Path = path_, .SystemError = systemError};
}
