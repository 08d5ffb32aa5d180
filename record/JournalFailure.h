#pragma once
// What went wrong with a journal, for the window or vlagomer-cli to word:
// which file, what step, and the system's error where it told one.
#include <QString>

#include <cstddef>

enum class JournalError {
    None,
    CannotCreate, // the file could not be made (folder missing or not writable)
    CannotWrite,  // a write or a sync failed; ENOSPC: the disk is full
    InUse,        // finishing: another recorder still writes it
    Full,         // writing: the journal reached JournalMaxBytes
    CannotOpen,   // reading: missing, not a regular file, not readable
    CannotRead,
    TooLarge,   // reading: more than JournalMaxBytes
    NotAJournal, // its first line is not a journal's
    BadLine,    // Line: a whole line that is no event, or one out of place
};

struct JournalFailure {
    JournalError Code = JournalError::None;
    QString Path;
    int SystemError = 0;   // errno of the call that failed; 0 when none
    std::size_t Line = 0;  // BadLine: counted from 1

    explicit operator bool() const { return Code != JournalError::None; }
};
