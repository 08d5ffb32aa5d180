/*
 * Cuts raw bytes first into lines, then one line into four fields, copying nothing: the results
 * are views that stay valid only as long as the bytes given in.
 */
#include "grades/GradeListFormat.h"

#include <algorithm>

std::vector<std::string_view> SplitGradeListLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size() && lines.size() < GradeListMaxLines) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        lines.push_back(bytes.substr(at, std::min(end - at, GradeListMaxLineBytes)));
        at = end;
        // CR before LF is the only pair taken as one line end: LF CR leaves the CR for the next
        // round, which yields an empty line.
        if (at < bytes.size() && bytes[at] == '\r')
            ++at;
        if (at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
    return lines;
}

std::array<std::string_view, 4> SplitGradeListFields(std::string_view line)
{
    std::array<std::string_view, 4> fields;
    std::size_t at = 0;
    for (std::string_view& field : fields) {
        at = line.find_first_not_of(';', at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find(';', at), line.size());
        field = line.substr(at, end - at);
        at = end;
    }
    return fields;
}
