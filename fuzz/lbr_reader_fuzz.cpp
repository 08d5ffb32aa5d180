// A grade list file: any bytes give at most 32 rows, the same lines whether
// read whole or as they come from a file in pieces, and rows whose four
// fields are all there come back unchanged when written and read again.
#include "grades/GradeListFile.h"
#include "grades/GradeListLineReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Written, such a row is one line short enough to be read back whole.
bool Complete(const GradeRecord& row)
{
    const QString fields[] = {row.Name, row.A, row.B, row.C};
    qsizetype length = 0;
    for (const QString& field : fields) {
        if (field.isEmpty())
            return false;
        length += field.size();
    }
    return length + 4 <= static_cast<qsizetype>(GradeListMaxLineBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<GradeRecord> rows = ParseGradeList(std::span(data, size));
    if (rows.size() > static_cast<std::size_t>(GradeListMaxLines))
        std::abort();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    GradeListLineReader reader;
    const std::size_t piece = size == 0 ? 1 : data[0] % 7 + 1;
    for (std::size_t at = 0; at < size; at += piece)
        reader.Feed(bytes.substr(at, piece));
    reader.Finish();
    const std::vector<std::string_view> whole = SplitGradeListLines(bytes);
    if (!std::equal(whole.begin(), whole.end(), reader.Lines().begin(), reader.Lines().end()))
        std::abort();

    std::vector<GradeRecord> complete;
    for (const GradeRecord& row : rows)
        if (Complete(row))
            complete.push_back(row);
    const EncodedGradeList written = EncodeGradeList(complete);
    if (!written.LossyLines.empty())
        std::abort(); // what was read from code page 1251 is written back into it
    const auto* writtenBytes = reinterpret_cast<const std::uint8_t*>(written.Bytes.data());
    const std::vector<GradeRecord> reread = ParseGradeList(std::span(writtenBytes, written.Bytes.size()));
    if (reread != complete)
        std::abort();
    return 0;
}
