/*
 * Turns the bytes of a grade list into rows for the instrument's table. ReadTableFile loads the
 * file and hands it to ParseTableFile, which splits it into lines and fields, pads the names and
 * scales the coefficients. A bad coefficient ends the whole parse with an exception, while surplus
 * rows are merely counted.
 */
#include "sim/TableFile.h"

#include "grades/GradeListFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sim {

namespace {

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// c * 1000 + 10000, kept within what a triple carries.
std::uint16_t ScaledCoefficient(std::string_view field, std::size_t line, char letter)
{
    const std::string_view text = TrimBlanks(field);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end is compared too: "0.42x" is
    // refused. It also accepts "inf" and "nan", hence isfinite.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw std::runtime_error("line " + std::to_string(line) + ": coefficient " + letter + " '" +
                                 std::string(field) + "' is not a number");
    // 0.42 gives 10420; 25 would give 35000 and is held at 30000, and -10.5 would give -500 and is
    // held at 0.
    return static_cast<std::uint16_t>(std::clamp(std::lround(value * 1000 + 10000), 0L, 30000L));
}

} // namespace

TableFileRows ParseTableFile(std::string_view bytes)
{
    TableFileRows table;
    std::size_t lineNumber = 0;
    for (const std::string_view line : SplitGradeListLines(bytes)) {
        ++lineNumber;
        const std::array<std::string_view, 4> fields = SplitGradeListFields(line);
        if (fields[0].empty())
            continue;
        // Tested before the coefficients are parsed, so a malformed number in a surplus row does
        // not throw.
        if (table.Rows.size() == MaxGradeRows) {
            ++table.Dropped;
            continue;
        }
        GradeRow row;
        row.Name.fill(' ');
        std::copy_n(fields[0].begin(), std::min(fields[0].size(), row.Name.size()), row.Name.begin());
        row.A = ScaledCoefficient(fields[1], lineNumber, 'A');
        row.B = ScaledCoefficient(fields[2], lineNumber, 'B');
        row.C = ScaledCoefficient(fields[3], lineNumber, 'C');
        table.Rows.push_back(row);
    }
    return table;
}

TableFileRows ReadTableFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read the table file " + path);
    // As the program does: a file fills at most 32 rows, so a megabyte is plenty.
    std::string bytes(1 << 20, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here; bad()
    // singles out a real read error.
    if (file.bad())
        throw std::runtime_error("cannot read the table file " + path);
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return ParseTableFile(bytes);
}

} // namespace sim
