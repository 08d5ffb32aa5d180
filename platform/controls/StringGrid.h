#pragma once
// A grid of text cells with one fixed header row and one fixed number column.
// Cells are addressed as (column, row) over the whole grid, fixed ones
// included; the user selects and edits only the others. The fixed row and
// column stay in view while the rest scrolls.
#include "platform/controls/KeyPressFilter.h"

#include <QTableView>

#include <functional>
#include <initializer_list>
#include <vector>

class QPainter;
class GridCells;

struct GridDrawState {
    bool Selected = false;
    bool Focused = false;
    bool Fixed = false;
};

class StringGrid : public QTableView {
public:
    // Runs after a cell has been drawn in the grid's usual way; paints on canvas().
    using DrawCellHandler = std::function<void(int column, int row, const QRect& rect, GridDrawState state)>;
    using SelectCellHandler = std::function<void(int column, int row)>;
    // Runs when the user's editing has changed a cell's text.
    using CellEditedHandler = std::function<void(int column, int row)>;
    // What is wrong with a cell's text, in words; empty when nothing is.
    using CellFaultHandler = std::function<QString(int column, int row, const QString& text)>;
    // The text an editor of the cell starts with, made from the cell's text.
    using EditTextHandler = std::function<QString(int column, int row, const QString& text)>;

    StringGrid(int columnCount, int rowCount, QWidget* parent);

    int columnCount() const;
    int rowCount() const;
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    // Widths of every column, the fixed one first; one height for all rows.
    void setColumnWidths(std::initializer_list<int> widths);
    void setRowHeights(int height);

    int currentColumn() const;
    int currentRow() const;
    void setCurrentCell(int column, int row);

    void setDrawCellHandler(DrawCellHandler handler);
    void setSelectCellHandler(SelectCellHandler handler);
    void setKeyPressHandler(KeyPressHandler handler);
    void setCellEditedHandler(CellEditedHandler handler);
    // Without one an editor starts with the cell's text. An editor closed
    // with the text it started with leaves the cell as it was.
    void setEditTextHandler(EditTextHandler handler);
    QString editText(int column, int row) const;
    // A cell with something wrong shows its text red, the words in its
    // tooltip; each is checked whenever it is drawn or hovered.
    void setCellFaultHandler(CellFaultHandler handler);
    QString cellFault(int column, int row) const;
    // While the key-press handler runs: the characters of the same key or
    // paste it let through already, not yet in the cell's editor.
    qsizetype charactersAhead() const;

    // The painter of the cell being drawn, while a draw-cell handler runs.
    QPainter* canvas() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class GridCellDelegate;
    void drawCell(QPainter* painter, const QModelIndex& index, const QRect& rect, GridDrawState state);
    void paintCorner(QWidget* corner);

    GridCells* cells_;
    KeyPressFilter* keyPress_ = nullptr;
    DrawCellHandler drawCell_;
    SelectCellHandler selectCell_;
    EditTextHandler editText_;
    CellFaultHandler cellFault_;
    QPainter* canvas_ = nullptr;
};
