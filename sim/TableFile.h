#pragma once
// A grade list file (".lbr", as the program saves it) read into the
// simulated instrument's grade table.
#include "sim/InstrumentState.h"

#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct TableFileRows {
    std::vector<GradeRow> Rows; // at most MaxGradeRows
    std::size_t Dropped = 0;    // named rows beyond MaxGradeRows
};

// The named lines of a file's bytes, in order: the name's first 16 bytes as
// they stand (code page 1251), blank-padded; A, B and C in the coefficient
// scaling. Lines without a name are skipped. Throws std::runtime_error
// naming the line when a coefficient is not a number.
TableFileRows ParseTableFile(std::string_view bytes);

// ParseTableFile on the file's content; throws std::runtime_error when the
// file cannot be read.
TableFileRows ReadTableFile(const std::string& path);

} // namespace sim
