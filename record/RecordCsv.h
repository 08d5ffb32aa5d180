#pragma once
// A record as CSV, in the dialect a spreadsheet reads:
//   Excel:   ';' between fields, decimal comma, UTF-8 with a byte-order mark;
//   Rfc4180: ',' between fields, '.' in numbers, UTF-8 without one;
// both with CR LF. First a header row and one row per reading in the order
// they came: sample, local time (ISO 8601 with its offset), W, temperature,
// grade, A, B, C, note; a row with the note "нет связи" where the link was
// lost. Then, after an empty row, the samples' summary: its own header row
// and one row per sample (sample, operator, start, end, n, mean W, standard
// deviation of W ("—" for n < 2), min W, max W, mean temperature).
//
// Only bytes here: the window and vlagomer-cli save them by the program's
// safe-save rule.
#include "record/Record.h"

#include <string>
#include <string_view>

enum class CsvDialect { Excel, Rfc4180 };

class RecordCsv {
public:
    explicit RecordCsv(CsvDialect dialect) : dialect_(dialect) {}

    // The whole file.
    std::string Document(const Record& record) const;

    // Its parts, for a file written as readings come.
    // The byte-order mark (Excel) and the readings' header row.
    std::string Start() const;
    std::string ReadingRow(std::string_view sampleName, const RecordReading& reading) const;
    std::string GapRow(std::string_view sampleName, RecordTime time) const;
    // The empty row, the summary's header row and a row per sample.
    std::string Summary(const Record& record) const;
    // Its parts: the empty row and the header row; one sample's row.
    std::string SummaryStart() const;
    std::string SummaryRow(const Record::Sample& sample, std::string_view operatorName) const;

private:
    std::string Row(std::initializer_list<std::string> fields) const;
    std::string Text(std::string_view text) const;
    std::string Number(std::string_view pattern, double value) const;

    CsvDialect dialect_;
};
