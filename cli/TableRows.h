#pragma once
// The grade table of the command line: rows 1 to 31 held in memory, where the
// window has its grid.
#include "grades/GradeTransfer.h"

#include <array>
#include <functional>
#include <vector>

class TableRows : public GradeTransferSide {
public:
    // Rows 1, 2, ... from the first records; the rest empty.
    explicit TableRows(const std::vector<GradeRecord>& records = {});

    GradeRecord Row(int row) const override;
    void SetRow(int row, const GradeRecord& record) override;
    void ShowStatus(const QString&) override {}
    void UploadStaged(std::span<const GradeRecord> rows) override;
    void RowSent(const QString& name) override;
    void TransferCut(const QString& text) override
    {
        if (OnCut)
            OnCut(text);
    }

    // The rows that have a name, in order: what a grade list file holds.
    std::vector<GradeRecord> NamedRows() const;
    // Rows the latest upload staged.
    int StagedCount() const { return staged_; }
    // Rows of the latest upload handed to the line so far.
    int SentCount() const { return sent_; }

    // Told each time an upload row leaves: rows sent, rows staged.
    std::function<void(int, int)> OnRowSent;
    // Told each time a download fills a row (1 to 31).
    std::function<void(int)> OnRowFilled;
    // Told when a transfer stops before its end, with the reason.
    std::function<void(const QString&)> OnCut;

private:
    std::array<GradeRecord, TransferRowCount> rows_{};
    int staged_ = 0;
    int sent_ = 0;
};
