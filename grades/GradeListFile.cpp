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
int CountLineEnds(std::span<const std::uint8_t> bytes, int atMost)
{
    int count = 0;
    for (std::size_t i = 0; i < bytes.size() && count < atMost; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++count;
    }
    return count;
}

} // namespace

QStringList SplitGradeListLines(std::span<const std::uint8_t> bytes)
{
    QStringList lines;
    std::size_t at = 0;
    while (at < bytes.size() && lines.size() < GradeListMaxLines) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::size_t kept = std::min(end - at, GradeListMaxLineBytes);
        lines.append(Cp1251ToText(std::string_view(reinterpret_cast<const char*>(bytes.data() + at), kept)));
        at = end;
        if (at < bytes.size() && bytes[at] == '\r')
            ++at;
        if (at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
    return lines;
}

GradeRecord SplitGradeListLine(QStringView line)
{
    QString fields[4];
    int found = 0;
    qsizetype at = 0;
    while (found < 4) {
        while (at < line.size() && line[at] == QLatin1Char(';'))
            ++at;
        if (at == line.size())
            break;
        qsizetype end = line.indexOf(QLatin1Char(';'), at);
        if (end < 0)
            end = line.size();
        fields[found++] = line.mid(at, end - at).toString();
        at = end;
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}

std::vector<GradeRecord> ParseGradeList(std::span<const std::uint8_t> bytes)
{
    std::vector<GradeRecord> rows;
    for (const QString& line : SplitGradeListLines(bytes))
        rows.push_back(SplitGradeListLine(line));
    return rows;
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
    // and renames it over the target on commit; on any failure it removes
    // the temporary file and leaves the target alone.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail("Cannot create file", path);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.commit()) {
        file.cancelWriting();
        Fail("Cannot create file", path);
    }
}

std::vector<std::uint8_t> ReadGradeListFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("Cannot open file", path);
    constexpr std::size_t chunkSize = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < GradeListMaxReadBytes) {
        const std::size_t before = bytes.size();
        bytes.resize(before + std::min(chunkSize, GradeListMaxReadBytes - before));
        const qint64 got =
            file.read(reinterpret_cast<char*>(bytes.data() + before), static_cast<qint64>(bytes.size() - before));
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
    return ParseGradeList(ReadGradeListFileBytes(path));
}

std::vector<std::size_t> SaveGradeList(const QString& path, std::span<const GradeRecord> rows)
{
    EncodedGradeList encoded = EncodeGradeList(rows);
    SaveFileSafely(path, encoded.Bytes);
    return std::move(encoded.LossyLines);
}
