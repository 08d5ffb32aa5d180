/*
 * Turns a status frame into text by walking StatusReadings and taking the rows that have a column
 * label. The header and the CSV rows use the same test, which keeps each value under its name.
 */
#include "cli/ReadingText.h"

std::string ReadingLine(const std::string& isoTime, StatusBytes frame)
{
    std::string line = isoTime;
    for (const ReadingRow& row : StatusReadings) {
        if (row.Column.Label.empty())
            continue;
        line.append("  ").append(row.Column.Label).append(" ").append(ColumnText(frame, row.Id));
        if (!row.Column.Unit.empty())
            line.append(" ").append(row.Column.Unit);
    }
    return line;
}

std::string ReadingCsvHeader()
{
    std::string header = "time";
    for (const ReadingRow& row : StatusReadings)
        if (!row.Column.Label.empty())
            header.append(",").append(row.Column.CsvName);
    return header;
}

std::string ReadingCsvRow(const std::string& isoTime, StatusBytes frame)
{
    std::string csvRow = isoTime;
    // Skipping by another rule than ReadingCsvHeader does would shift the values.
    for (const ReadingRow& row : StatusReadings)
        if (!row.Column.Label.empty())
            csvRow.append(",").append(ColumnText(frame, row.Id));
    return csvRow;
}
