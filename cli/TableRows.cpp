/*
 * Holds the grade table in a fixed array for a transfer to read or fill, and counts the rows of an
 * upload for the progress callbacks.
 */
#include "cli/TableRows.h"

#include <algorithm>

TableRows::TableRows(const std::vector<GradeRecord>& records)
{
    // Records beyond the array's size are dropped; a shorter list leaves the remaining rows empty.
    std::copy_n(records.begin(), std::min(records.size(), rows_.size()), rows_.begin());
}

GradeRecord TableRows::Row(int row) const
{
    // Rows count from 1; row 0 or one past the end makes at() throw.
    return rows_.at(static_cast<std::size_t>(row - 1));
}

void TableRows::SetRow(int row, const GradeRecord& record)
{
    rows_.at(static_cast<std::size_t>(row - 1)) = record;
    // A download empties every row before it fills them.
    if (OnRowFilled && !record.Name.isEmpty())
        OnRowFilled(row);
}

void TableRows::UploadStaged(std::span<const GradeRecord> rows)
{
    staged_ = static_cast<int>(rows.size());
    sent_ = 0;
}

void TableRows::RowSent(const QString&)
{
    ++sent_;
    if (OnRowSent)
        OnRowSent(sent_, staged_);
}

std::vector<GradeRecord> TableRows::NamedRows() const
{
    std::vector<GradeRecord> named;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(named),
                 [](const GradeRecord& row) { return !row.Name.isEmpty(); });
    return named;
}
