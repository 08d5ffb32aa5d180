#include "grades/GradeListFile.h"

#include "grades/GradeFileAccess.h"
#include "grades/GradeListLineReader.h"
#include "platform/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

QString GradeListLine(const GradeRecord& row)
{
    const QChar separator(QLatin1Char(';'));
    QString name = row.Name;
    // Only the name is changed: "a;b" with 1, 2 and 3 gives "a,b;1;2;3;". The coefficients go in
    // as they stand.
    name.replace(separator, QLatin1Char(','));
    return name + separator + row.A + separator + row.B + separator + row.C + separator;
}

EncodedGradeList EncodeGradeListLines(const QStringList& lines)
{
    EncodedGradeList encoded;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool lossy = false;
        encoded.Bytes += TextToCp1251(lines[i], &lossy);
        encoded.Bytes += "\r\n";
        if (lossy)
            encoded.LossyLines.push_back(static_cast<std::size_t>(i));
    }
    return encoded;
}

EncodedGradeList EncodeGradeList(std::span<const GradeRecord> rows)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    for (const GradeRecord& row : rows)
        lines.append(GradeListLine(row));
    EncodedGradeList encoded = EncodeGradeListLines(lines);
    // Looked for in the rows, because the lines already have ',' in its place. Each row gives one
    // line, so the row's index is also the line's.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Name.contains(QLatin1Char(';')))
            encoded.SeparatorLines.push_back(i);
    }
    return encoded;
}

namespace {

// Serves both a list of views into the caller's bytes and a list of strings read from a file.
template <class Lines>
std::vector<GradeRecord> RowsOf(const Lines& lines)
{
    std::vector<GradeRecord> rows;
    for (const std::string_view line : lines)
        rows.push_back(DecodeGradeListRow(line));
    return rows;
}

} // namespace

GradeRecord DecodeGradeListRow(std::string_view line)
{
    const std::array<std::string_view, 4> fields = SplitGradeListFields(line);
    return {Cp1251ToText(fields[0]), Cp1251ToText(fields[1]), Cp1251ToText(fields[2]), Cp1251ToText(fields[3])};
}

std::vector<GradeRecord> ParseGradeList(std::span<const std::uint8_t> bytes)
{
    return RowsOf(SplitGradeListLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

QString WithGradeListExtension(const QString& fileName)
{
    // Only the last dot counts. "a.b/c" has a '/' after it and becomes "a.b/c.lbr", while "list."
    // is kept.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot >= 0 && std::none_of(fileName.begin() + dot, fileName.end(), [](QChar ch) {
        return ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':');
    });
    return hasExtension ? fileName : fileName + QStringLiteral(".lbr");
}

namespace {

// Called right after the failing call, whose errno it keeps. The path is
// named as the system writes paths: C:\Users\... on Windows.
[[noreturn]] void Fail(const char* what, const QString& path)
{
    const int systemError = errno;
    throw GradeFileError(std::string(what) + ' ' + QDir::toNativeSeparators(path).toStdString(), systemError);
}

} // namespace

void SaveFileSafely(const QString& path, std::string_view bytes)
{
    // In-place writing truncates the target first, so on this path a failure can leave it
    // incomplete.
    if (!ReplaceableByRename(path)) {
        if (!WriteInPlace(path, bytes))
            Fail("Cannot create file", path);
        return;
    }
    // QSaveFile writes a temporary file beside the target, syncs it to disk
    // and renames it over the target on commit; uncommitted, the temporary
    // file is removed and the target left alone. Unbuffered, because a write
    // that fails only when a buffer is flushed at commit would go unnoticed
    // and a cut file would replace the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail("Cannot create file", path);
    const auto size = static_cast<qint64>(bytes.size());
    // commit is reached only after every byte was written. Otherwise Fail throws while the file is
    // uncommitted, and the old content stays.
    if (file.write(bytes.data(), size) != size || !file.commit())
        Fail("Cannot create file", path);
}

void CheckFileCreatable(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        errno = EISDIR;
        Fail("Cannot create file", path);
    }
    // Written in place, not through a file beside it.
    if (!ReplaceableByRename(path))
        return;
    errno = 0;
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.vlagomer-XXXXXX"));
    if (!probe.open())
        Fail("Cannot create file", path);
}

std::vector<std::string> ReadGradeListFileLines(const QString& path)
{
    GradeListLineReader reader;
    const bool read = ReadRegularFile(path, GradeListMaxScanBytes, [&reader](std::string_view chunk) {
        reader.Feed(chunk);
        // Returning false ends the read once the reader is full, so the rest of a long file is not
        // read.
        return !reader.Full();
    });
    if (!read)
        Fail("Cannot open file", path);
    // Must follow the last chunk and come before Lines is taken, as only now is it known that no
    // more bytes will come.
    reader.Finish();
    return reader.Lines();
}

std::vector<GradeRecord> LoadGradeList(const QString& path)
{
    return RowsOf(ReadGradeListFileLines(path));
}

std::vector<std::size_t> SaveGradeList(const QString& path, std::span<const GradeRecord> rows)
{
    EncodedGradeList encoded = EncodeGradeList(rows);
    SaveFileSafely(path, encoded.Bytes);
    // A member of a local object is not moved on return by itself; std::move spares copying the
    // list.
    return std::move(encoded.LossyLines);
}
