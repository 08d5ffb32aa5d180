#include "grades/GradeListFile.h"

#include "platform/Cp1251.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

QString GradeListLine(const GradeRecord& row)
{
    const QChar separator(QLatin1Char(';'));
    return row.Name + separator + row.A + separator + row.B + separator + row.C + separator;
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
    return EncodeGradeListLines(lines);
}

namespace {

// Line ends found in bytes, for stopping a read once enough lines are in.
int CountLineEnds(std::string_view bytes, int atMost)
{
    int count = 0;
    for (std::size_t i = 0; i < bytes.size() && count < atMost; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++count;
    }
    return count;
}

std::vector<GradeRecord> RowsOf(std::string_view bytes)
{
    std::vector<GradeRecord> rows;
    for (const std::string_view line : SplitGradeListLines(bytes))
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
    return RowsOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

QString WithGradeListExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot >= 0 && std::none_of(fileName.begin() + dot, fileName.end(), [](QChar ch) {
        return ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':');
    });
    return hasExtension ? fileName : fileName + QStringLiteral(".lbr");
}

namespace {

[[noreturn]] void Fail(const char* what, const QString& path)
{
    throw GradeFileError(std::string(what) + ' ' + path.toStdString());
}

} // namespace

void SaveFileSafely(const QString& path, std::string_view bytes)
{
    // QSaveFile writes a temporary file beside the target, syncs it to disk
    // and renames it over the target on commit; uncommitted, the temporary
    // file is removed and the target left alone. Unbuffered, because a write
    // that fails only when a buffer is flushed at commit would go unnoticed
    // and a cut file would replace the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail("Cannot create file", path);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.commit())
        Fail("Cannot create file", path);
}

std::string ReadGradeListFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("Cannot open file", path);
    constexpr std::size_t chunkSize = 64 * 1024;
    std::string bytes;
    while (bytes.size() < GradeListMaxReadBytes) {
        const std::size_t before = bytes.size();
        bytes.resize(before + std::min(chunkSize, GradeListMaxReadBytes - before));
        const qint64 got = file.read(bytes.data() + before, static_cast<qint64>(bytes.size() - before));
        if (got < 0)
            Fail("Cannot open file", path);
        bytes.resize(before + static_cast<std::size_t>(got));
        if (got == 0 || CountLineEnds(bytes, GradeListMaxLines) == GradeListMaxLines)
            break;
    }
    return bytes;
}

std::vector<GradeRecord> LoadGradeList(const QString& path)
{
    return RowsOf(ReadGradeListFileBytes(path));
}

std::vector<std::size_t> SaveGradeList(const QString& path, std::span<const GradeRecord> rows)
{
    EncodedGradeList encoded = EncodeGradeList(rows);
    SaveFileSafely(path, encoded.Bytes);
    return std::move(encoded.LossyLines);
}
