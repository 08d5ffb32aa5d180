#pragma once
// The comparison with the process (in-line) meter on the page "Запись": in
// the samples table, a column to type the process meter's reading of each
// sample into, the difference from the sample's mean W and the verdict;
// beside the table the permitted error (remembered between runs) and
// "Сохранить протокол…", the record's protocol as a PDF.
#include "app/RememberedChoices.h"
#include "record/Record.h"

#include <QObject>
#include <QString>

#include <functional>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FileDialogPerUse;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class RecordComparison : public QObject {
public:
    // Its columns follow the table's own, from `firstColumn` on.
    enum Column { ProcessColumn, DifferenceColumn, VerdictColumn, ColumnCount };

    // Adds its columns to `table`, whose rows are the samples of the record
    // `record` gives; its controls are children of `page`, for the page to
    // lay out. The protocols' count is kept in `numberFolder`.
    RecordComparison(QTableWidget* table, std::function<const Record&()> record, RememberedChoices choices,
                     QString numberFolder, QWidget* page);
    ~RecordComparison() override;

    QLabel* permittedErrorCaption;
    QLineEdit* permittedErrorInput; // "Допускаемая погрешность, %"
    QPushButton* saveProtocolButton; // "Сохранить протокол…"
    QLabel* protocolLine;            // where the last protocol went

    // Each sample's row as the record stands now; another record starts
    // with no process readings.
    void show();
    // The process meter's reading of each sample's row, as typed.
    std::vector<std::string> processReadings() const;
    // The input of a row's process reading, made by show().
    QLineEdit* processInput(int row) const;

    // The record that began at `started` was read back from a journal that
    // had no end, and lost `lostLines` lines: its protocol says so.
    void setUnfinished(RecordTime started, std::size_t lostLines);

    void onSaveProtocolClicked(QObject* sender);

private:
    int column(Column column) const { return firstColumn_ + column; }
    void showComparison(int row);

    QTableWidget* table_;
    RememberedChoices choices_;
    QString numberFolder_;
    int firstColumn_;
    std::function<const Record&()> record_;
    RecordTime shownStart_;
    std::optional<RecordTime> unfinishedStart_;
    std::size_t lostLines_ = 0;
    std::unique_ptr<FileDialogPerUse> saveDialog_;
};
