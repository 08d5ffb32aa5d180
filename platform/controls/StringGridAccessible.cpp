/*
 * Describes the grid to assistive technology as a table with one child interface per cell.
 * GridAccessible creates the children on demand, registers them with QAccessible and remembers
 * their ids by child number until the model changes or it is destroyed. Two numberings meet here:
 * children count the fixed cells, while the table interface counts only movable rows and columns,
 * so its methods add or subtract one. Cell objects hold just a grid pointer and an address, and
 * read text, place and state from the grid when asked.
 */
#include "platform/controls/StringGridAccessible.h"

#include "platform/controls/StringGrid.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

// Children are numbered row by row over the whole grid, fixed cells included,
// as the item view numbers them in the focus and selection events it sends.
int ChildIndex(const StringGrid& grid, int column, int row)
{
    // With 5 columns, cell (3, 2) is child 13; GridAccessible::child undoes this by remainder and
    // division.
    return row * grid.columnCount() + column;
}

// The place of a whole-grid cell on the screen, from the headers' sections:
// the fixed column lies under the vertical header, the fixed row under the
// horizontal one.
QRect CellOnScreen(const StringGrid& grid, int column, int row)
{
    const QHeaderView* across = grid.horizontalHeader();
    const QHeaderView* down = grid.verticalHeader();
    // Section positions already include the scrolling, so a cell scrolled out of view gets a place
    // outside the viewport. With widths 40, 80 and 60 and no scrolling, column 2 is section 1: it
    // starts 80 right of the horizontal header's left edge and is 60 wide.
    const int left = column == 0 ? down->mapToGlobal(QPoint(0, 0)).x()
                                 : across->mapToGlobal(QPoint(across->sectionViewportPosition(column - 1), 0)).x();
    const int width = column == 0 ? down->width() : across->sectionSize(column - 1);
    const int top = row == 0 ? across->mapToGlobal(QPoint(0, 0)).y()
                             : down->mapToGlobal(QPoint(0, down->sectionViewportPosition(row - 1))).y();
    const int height = row == 0 ? across->height() : down->sectionSize(row - 1);
    return {left, top, width, height};
}

// One cell of the whole grid, fixed or movable. The guarded pointer turns null when the grid is
// destroyed; isValid reports that, and it has to hold before the methods that read the grid are
// used.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(StringGrid* grid, int column, int row) : grid_(grid), column_(column), row_(row) {}

    bool isValid() const override
    {
        return !grid_.isNull() && column_ < grid_->columnCount() && row_ < grid_->rowCount();
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        // The row is tested first, which makes the corner cell a column header.
        if (row_ == 0)
            return QAccessible::ColumnHeader;
        return column_ == 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name || kind == QAccessible::Value ? grid_->cell(column_, row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override { return CellOnScreen(*grid_, column_, row_); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Joining the viewport with the corner cell gives a rectangle that takes in both headers.
        // With a 40 by 20 corner at (0, 0) and a 300 by 200 viewport at (40, 20), it is 340 by 220
        // from (0, 0), so visible header cells are not reported as off screen.
        const QRect shown(grid_->viewport()->mapToGlobal(QPoint(0, 0)), grid_->viewport()->size());
        if (!grid_->isVisible())
            state.invisible = true;
        else if (!rect().intersects(shown.united(CellOnScreen(*grid_, 0, 0))))
            state.offscreen = true;
        // Fixed cells have no model item, so selection and focus are asked only of movable ones.
        if (isMovable()) {
            state.selectable = true;
            state.focusable = true;
            state.editable = true;
            state.selected = isSelected();
            // While an editor is open the focus is in the editor and not in the grid, so the cell
            // does not report itself as focused.
            state.focused = grid_->hasFocus() && grid_->currentColumn() == column_ && grid_->currentRow() == row_;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        // The cast matters: with two base classes, the table cell part lies at another address
        // than the object, and a void pointer cannot correct that later. Fixed cells offer no such
        // interface, as their row or column index would be -1.
        return kind == QAccessible::TableCellInterface && isMovable() ? static_cast<QAccessibleTableCellInterface*>(this)
                                                                       : nullptr;
    }

    // Over the movable part only, as the table's rows and columns count.
    bool isSelected() const override
    {
        return grid_->selectionModel()->isSelected(grid_->model()->index(row_ - 1, column_ - 1));
    }
    int columnIndex() const override { return column_ - 1; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // Cell (3, 2) has the column header (3, 0) and the row header (0, 2). Both come from the
    // parent's child(), so they are the same registered objects a client meets when walking the
    // children.
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {cellOf(column_, 0)}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {cellOf(0, row_)}; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool isMovable() const { return column_ > 0 && row_ > 0; }
    QAccessibleInterface* cellOf(int column, int row) const { return parent()->child(ChildIndex(*grid_, column, row)); }

    QPointer<StringGrid> grid_;
    int column_;
    int row_;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    ~GridAccessible() override { forgetCells(); }

    StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    int childCount() const override { return grid()->columnCount() * grid()->rowCount(); }

    // Repeated requests for a number return the same interface, so its id stays stable for
    // clients. Numbers outside the grid give null.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto known = cells_.constFind(index); known != cells_.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* cell = new GridCellAccessible(grid(), index % grid()->columnCount(), index / grid()->columnCount());
        // Registering hands the object to QAccessible's cache, which then owns it. Only the id is
        // kept here, and forgetCells deletes through it.
        cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only cells already handed out by child() can be found, since the search runs over the
        // remembered ids; anything else gives -1.
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        for (auto cell = cells_.constBegin(); cell != cells_.constEnd(); ++cell)
            if (cell.value() == id)
                return cell.key();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The order of the search matters: row 0 and column 0 are tried first, so where a scrolled
        // cell lies beneath a header, the header on top is the one found.
        for (int row = 0; row < grid()->rowCount(); ++row)
            for (int column = 0; column < grid()->columnCount(); ++column)
                if (CellOnScreen(*grid(), column, row).contains(x, y))
                    return child(ChildIndex(*grid(), column, row));
        return nullptr;
    }

    // The table's rows and columns are those of the movable part; the fixed
    // ones are their headers.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The table interface passes the row first and leaves out the fixed cells: cellAt(1, 2) is
        // cell (3, 2), child 13 in a grid of 5 columns.
        return child(ChildIndex(*grid(), column + 1, row + 1));
    }
    // A grid of 5 columns and 10 rows has 50 children but is a table of 4 columns and 9 rows.
    int columnCount() const override { return grid()->columnCount() - 1; }
    int rowCount() const override { return grid()->rowCount() - 1; }
    QString columnDescription(int column) const override { return grid()->cell(column + 1, 0); }
    QString rowDescription(int row) const override { return grid()->cell(0, row + 1); }

    int selectedCellCount() const override { return int(selection()->selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& item : selection()->selectedIndexes())
            cells.append(cellAt(item.row(), item.column()));
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    // The selection model gives one index for each column selected in full, so a partly selected
    // column is not listed. The member pointer picks which number Sections takes from each index.
    QList<int> selectedColumns() const override { return Sections(selection()->selectedColumns(), &QModelIndex::column); }
    QList<int> selectedRows() const override { return Sections(selection()->selectedRows(), &QModelIndex::row); }
    bool isColumnSelected(int column) const override { return selection()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return selection()->isRowSelected(row); }
    // The grid selects cells, never whole rows or columns.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Drops every cell interface whatever the change was; pointers obtained from child() before it
    // must not be used afterwards.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

private:
    QItemSelectionModel* selection() const { return grid()->selectionModel(); }

    static QList<int> Sections(const QModelIndexList& items, int (QModelIndex::*section)() const)
    {
        QList<int> sections;
        for (const QModelIndex& item : items)
            sections.append((item.*section)());
        return sections;
    }

    void forgetCells()
    {
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // Child number to registered id. It is mutable because child(), a const method, fills it.
    mutable QHash<int, QAccessible::Id> cells_;
};

} // namespace

// Returns a new object on each call, with its own set of cells, and leaves its ownership to the
// caller.
QAccessibleInterface* NewStringGridAccessible(StringGrid* grid)
{
    return new GridAccessible(grid);
}
