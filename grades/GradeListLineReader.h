#pragma once
// The lines of a grade list file taken in as its bytes arrive, so that a file
// of any size is read with bounded memory: at most GradeListMaxLines lines,
// each cut after GradeListMaxLineBytes with the rest of it skipped up to its
// line end. The lines are those SplitGradeListLines gives for the same bytes.
#include "grades/GradeListFormat.h"

#include <string>
#include <string_view>
#include <vector>

class GradeListLineReader {
public:
    // The next bytes of the file, in order.
    void Feed(std::string_view bytes);
    // No more bytes: a last line without a line end is a line too.
    void Finish();
    // Every line the table can take is in; later bytes change nothing.
    bool Full() const { return lines_.size() >= static_cast<std::size_t>(GradeListMaxLines); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void EndLine();

    std::vector<std::string> lines_;
    std::string current_;
    bool lineStarted_ = false; // bytes have come since the last line end
    bool afterCr_ = false;     // an LF now belongs to the CR before it
};
