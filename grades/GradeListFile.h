#pragma once
// Grade list files (".lbr"): plain text in code page 1251, one line per named
// row, "name;A;B;C;" followed by CR LF, row 1 first. No header, no quoting.
//
// Everything here is free of widgets: the window, the command-line companion
// and the fuzzer use the same writer and reader.
#include "grades/GradeListFormat.h"
#include "grades/GradeRecord.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// No more of a file than this is looked through for the line ends of its
// first lines: a file with lines that long is no grade list, and a huge one
// still loads at once.
constexpr std::size_t GradeListMaxScanBytes = std::size_t{64} << 20;

// A file that cannot be opened, created or written; the message names it.
class GradeFileError : public std::runtime_error {
public:
    // `systemError`: errno of the call that failed, 0 when none told.
    explicit GradeFileError(const std::string& what, int systemError = 0)
        : std::runtime_error(what), systemError_(systemError)
    {
    }
    int SystemError() const { return systemError_; }

private:
    int systemError_;
};

// --- Writing ---------------------------------------------------------------

// The line of one row, without its line end: the four texts as they stand,
// each followed by ';', except that a ';' within the name (typed before, or
// a byte 0x3B from the instrument) is written as ',': it would split the
// name when the file is read.
QString GradeListLine(const GradeRecord& row);

struct EncodedGradeList {
    std::string Bytes;                   // every line in code page 1251, each followed by CR LF
    std::vector<std::size_t> LossyLines; // lines (counted from 0) in which a '?' stands for a
                                         // character the code page cannot hold
    std::vector<std::size_t> SeparatorLines; // lines whose name had a ';' written as ','
};

// The file's bytes for these lines. A character the code page cannot hold is
// written as '?'; every other one as its single byte, U+0000 included.
EncodedGradeList EncodeGradeListLines(const QStringList& lines);
EncodedGradeList EncodeGradeList(std::span<const GradeRecord> rows);

// --- Reading ---------------------------------------------------------------

// The fields of one line's bytes (as SplitGradeListLines gives them), split
// by the rule of GradeListFormat.h and decoded from code page 1251.
GradeRecord DecodeGradeListRow(std::string_view line);

// The rows of a file's bytes: at most GradeListMaxLines, each line cut at
// GradeListMaxLineBytes. Pure and bounded: any bytes at all are safe here.
std::vector<GradeRecord> ParseGradeList(std::span<const std::uint8_t> bytes);

// --- Files -----------------------------------------------------------------

// A name without an extension gets ".lbr". The extension is the part from
// the last '.' on, provided no '/', '\\' or ':' follows that '.'; a name
// with any extension, even a lone trailing '.', is kept as it is.
QString WithGradeListExtension(const QString& fileName);

// Replaces the file's content without ever leaving it half written: the
// bytes go to a temporary file in the same folder, which is flushed to disk
// and then renamed over the target. On failure the old file stays byte for
// byte as it was, no temporary file is left, and GradeFileError is thrown
// ("Cannot create file <path>"). A path that is a symbolic link, or names
// no regular file (/dev/stdout, a terminal, a pipe with a reader), is
// written in place: renaming would replace the link or the device.
void SaveFileSafely(const QString& path, std::string_view bytes);
// Throws GradeFileError as SaveFileSafely would where the file cannot be
// created, before anything is written: a file beside it is made and removed.
void CheckFileCreatable(const QString& path);

// The lines of a grade list file as GradeListLineReader takes them, from at
// most GradeListMaxScanBytes of it. Only a regular file is read: anything
// else (a pipe, a terminal, a folder) is refused at once, without waiting
// on it. GradeFileError ("Cannot open file <path>") when it is refused or
// cannot be opened or read.
std::vector<std::string> ReadGradeListFileLines(const QString& path);

// Both together, for callers without a window: the rows of a file, and
// saving rows (returns the lossy rows as for EncodeGradeList).
std::vector<GradeRecord> LoadGradeList(const QString& path);
std::vector<std::size_t> SaveGradeList(const QString& path, std::span<const GradeRecord> rows);
