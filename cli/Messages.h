#pragma once
// Every text vlagomer-cli tells its user, in Russian and in English side by
// side: the help, usage errors, failures and notes on standard error, the
// summary of a write. What other programs read (the grade list file, the
// CSV and the reading lines of watch, --version) is not among them.
#include "cli/MessageLanguage.h"

#include <initializer_list>
#include <string>
#include <string_view>

enum class Message {
    // Help
    GeneralHelp,
    PortsHelp,
    ReadHelp,
    WriteHelp,
    WatchHelp,
    ReportHelp,
    // Bad usage
    NoCommand,
    UnknownCommand,       // %1 command
    CommandUsageFault,    // %1 command, %2 fault
    EmptyFileNameAfter,   // %1 option
    EmptyFolderNameAfterRoot,
    AccessCodeOutOfRange, // %1 lowest, %2 highest, %3 text given
    SecondsOutOfRange,    // %1 text given
    UnknownOption,        // %1 option
    OptionNeedsValue,     // %1 option
    MissingGradeFile,
    MissingPort,
    UnexpectedArgument,   // %1 argument
    MissingAccessCode,
    MissingRecord,
    MissingProtocolFile,
    ProcessReadingNotANumber, // %1 text given
    ToleranceOutOfRange,  // %1 text given
    MinReadingsOutOfRange, // %1 text given
    MaxSpreadOutOfRange,  // %1 text given
    CsvDialectUnknown,    // %1 text given
    CsvDialectWithoutCsv,
    // Failures and notes
    CannotWriteStandardOutput,
    CannotWriteStandardOutputBecause, // %1 the system's reason
    CannotCreateFile,     // %1 path
    CannotCreateFileBecause, // %1 path, %2 the system's reason
    CannotWriteFile,      // %1 path
    CannotReadFile,       // %1 path
    CannotReadFileBecause, // %1 path, %2 the system's reason
    CannotOpenPort,       // %1 port, %2 reason
    PortsCommandRemedy,   // what to type in place of a port that is not there
    PortWriteFailed,
    NoAnswer,
    LateAnswer, // bytes came, too late to be a reply
    ReadInterrupted,
    WriteInterrupted,
    NothingWritten,       // %1 what went wrong
    NoGradesInInstrument,
    CannotWriteTableToStandardOutput,
    SeparatorInLine,      // %1 line number
    SeparatorInLines,     // %1 line numbers
    CoefficientNotANumber, // %1 row, %2 name, %3 column, %4 text
    CoefficientOutOfRange, // %1 row, %2 name, %3 column, %4 text, %5 lowest, %6 highest
    NameTooLong,          // %1 row, %2 characters a row holds
    NamesTooLong,         // %1 rows, %2 characters a row holds
    NothingSent,          // %1 what went wrong
    NoNamedRow,           // %1 file, %2 rows the instrument holds
    WrongAccessCode,      // %1 code given
    GradesWritten,        // %1 count
    WriteCut,             // %1 what went wrong, %2 rows sent, %3 rows staged
    AccessCodeChanged,    // %1 code the instrument now reports
    MoreRowsThanRead,     // %1 rows a read takes
    NoSerialDevices,
    RecordUnreadable,     // %1 file, %2 why
    RecordTooLarge,       // %1 the most a journal holds, MiB
    NotARecordJournal,
    RecordNotARegularFile,
    RecordBadLine,        // %1 line number
    RecordWithoutReadings, // %1 file
    MoreProcessReadingsThanSamples, // %1 file, %2 samples in it, %3 readings given
    ProtocolNotMade,
    ProtocolWritten,      // %1 number, %2 file
    WatchSummary,         // %1 readings, %2 mean, %3 standard deviation, %4 min, %5 max of W
    ProgressOfTotal,      // %1 rows done, %2 rows in all
    SupportReportWritten, // %1 path
    CannotWriteSupportReport, // %1 path
    CannotWriteSupportReportBecause, // %1 path, %2 the system's reason
    ProgressSoFar,        // %1 rows done; the last (Messages.cpp checks every row is there)
};

// The messages in one language.
class Messages {
public:
    explicit Messages(MessageLanguage language) : language_(language) {}

    // The message, each %1 ... %9 replaced by the argument at that place.
    std::string operator()(Message message, std::initializer_list<std::string_view> arguments = {}) const;

    // A file that could not be created or read (CannotCreateFile,
    // CannotReadFile or CannotWriteSupportReport), with the system's reason
    // when errno told one.
    std::string FileFailure(Message message, const std::string& path, int systemError) const;

private:
    MessageLanguage language_;
};
