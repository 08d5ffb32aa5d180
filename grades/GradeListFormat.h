#pragma once
// The layout of a grade list file on the byte level, without any text
// library: how its bytes fall into lines and a line into fields. The
// simulator reads tables with it as well as the program.
//
// A file is code page 1251 text, one line per row, "name;A;B;C;" each line
// followed by CR LF. ';' and the line ends are single bytes in that code
// page, so splitting the bytes splits the text.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// A file fills at most this many rows; later lines are not read.
constexpr int GradeListMaxLines = 32;
// A line is cut after this many bytes; the rest of it, up to its line end,
// is skipped. Far longer than any row the table can sensibly hold.
constexpr std::size_t GradeListMaxLineBytes = 4096;

// The first GradeListMaxLines lines, each cut after GradeListMaxLineBytes,
// as views into bytes. Lines end at CR LF, a lone CR or a lone LF; a line
// end at the very end starts no further line. Any bytes at all are safe.
std::vector<std::string_view> SplitGradeListLines(std::string_view bytes);

// Name, A, B and C of one line: from the start, skip any run of ';'; the
// field runs to the next ';' or the end of the line. So a leading ';' is
// skipped, several in a row separate once, no field is empty and text after
// the last ';' is a field too. A missing field is empty; a fifth and any
// later one are ignored.
std::array<std::string_view, 4> SplitGradeListFields(std::string_view line);
