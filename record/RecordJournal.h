#pragma once
// The journal of a record, written as its events arrive: each event is one
// line going out in one write, so a killed program loses nothing it wrote.
// Sync() puts what was written on the disk; the Recorder calls it at most
// once a second, so a power cut loses at most the last second.
#include "record/JournalFailure.h"
#include "record/JournalFile.h"
#include "record/JournalLine.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// A journal holds at most this much: about 4 days at 2 readings a second.
// Reading one back refuses a larger file.
inline constexpr std::int64_t JournalMaxBytes = std::int64_t{32} << 20;

class RecordJournal {
public:
    // A new file; an existing one is never written over.
    JournalFailure Create(const QString& path);
    // The Begin event also writes the journal's first line. Full when the
    // journal would pass JournalMaxBytes; BadLine for an event whose line
    // would not read back (a value no instrument gives).
    JournalFailure Write(const JournalEvent& event);
    // Nothing when nothing was written since the last sync.
    JournalFailure Sync();
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    const QString& Path() const { return path_; }

private:
    JournalFailure Failed(JournalError code, int systemError) const;

    QString path_;
    JournalFile file_;
    std::int64_t size_ = 0;
    bool unsynced_ = false;
};
