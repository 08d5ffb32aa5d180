/*
 * Gathers lines from pieces of bytes: Feed may stop anywhere, even between CR and LF, and keeps
 * the unfinished line and that CR for the next call; Finish closes the last line.
 */
#include "grades/GradeListLineReader.h"

#include <algorithm>

void GradeListLineReader::Feed(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size() && !Full()) {
        if (afterCr_) {
            afterCr_ = false;
            if (bytes[at] == '\n') {
                ++at;
                continue;
            }
        }
        const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        // Once a line is full, room is 0: its later bytes add nothing while the search for the
        // line end goes on.
        const std::size_t room = GradeListMaxLineBytes - current_.size();
        current_.append(bytes.substr(at, std::min(end - at, room)));
        lineStarted_ = lineStarted_ || end > at;
        if (end == bytes.size())
            return;
        afterCr_ = bytes[end] == '\r';
        EndLine();
        at = end + 1;
    }
}

void GradeListLineReader::Finish()
{
    if (lineStarted_ && !Full())
        EndLine();
}

void GradeListLineReader::EndLine()
{
    lines_.push_back(std::move(current_));
    current_.clear();
    lineStarted_ = false;
}
