#pragma once
// Journals read back: a record from its file, the unfinished ones left by a
// run that did not end, and finishing one so it is not offered again.
#include "record/JournalFailure.h"
#include "record/Record.h"

#include <QString>

#include <string_view>
#include <vector>

struct JournalContent {
    // Ended: at the journal's end event, or at its last event when it has none.
    Record Read;
    bool Finished = false; // it holds its end event
    bool TornTail = false; // it ended in part of a line, which was left out
    // Lines holding a NUL byte, left out: no line is written with one, so
    // they are lines a power cut kept from reaching the disk.
    std::size_t LostLines = 0;
    std::size_t CompleteBytes = 0; // up to the end of its last whole line
    JournalFailure Failure;        // Code None when it was read
};

// Pure and bounded: any bytes are safe. A last line without its '\n' (cut
// off by a crash) and lines a power cut lost are left out; any other whole
// line that is no event, an event before the begin or after the end, fails
// with BadLine and its number.
JournalContent ParseRecordJournal(std::string_view bytes);
// The file, refused beyond JournalMaxBytes (TooLarge) or when it is no
// regular file; failures name the path.
JournalContent ReadRecordJournal(const QString& path);

// Where journals go: "records" in the user's data folder.
QString RecordJournalFolder();
// The journals in the folder without their end event, newest first (by
// name, which holds the local start time); not those a recorder has open.
std::vector<QString> FindUnfinishedJournals(const QString& folder);
// Ends an unfinished journal at its last event, cutting off a torn last
// line first, so it is not offered again; a finished one stays as it is.
// A journal that does not read, or that a recorder has open (InUse), is
// left untouched and its failure returned.
JournalFailure FinishJournal(const QString& path);
