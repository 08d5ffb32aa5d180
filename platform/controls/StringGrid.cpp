/*
 * Shows a table of text cells whose first row and first column are the view's headers and whose
 * other cells are its items, so most conversions between cell and item shift by one. The texts
 * live in one model, written by the program through setCell and by the user through setData, which
 * alone reports an edit. The delegate paints each item, then the grid's draw handler paints over
 * it, then comes the focus mark. The corner cell belongs to neither items nor headers and is
 * painted by an event filter on the view's corner button.
 */
#include "platform/controls/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

// The cells of the whole grid. The view shows the movable part as items and
// the fixed row and column as its headers: item (r, c) is cell (c + 1, r + 1).
class GridCells : public QAbstractTableModel {
public:
    // The grid is still under construction when it passes itself here, so the reference is only
    // stored; it is first used when the view asks for data. The vector holds the fixed cells too:
    // 5 columns by 33 rows make 165 texts.
    GridCells(const StringGrid& grid, int columns, int rows, QObject* parent)
        : QAbstractTableModel(parent), grid_(grid), columns_(columns), rows_(rows), cells_(std::size_t(columns * rows))
    {
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    const QString& cell(int column, int row) const { return cells_.at(offset(column, row)); }

    void setCell(int column, int row, const QString& text)
    {
        cells_.at(offset(column, row)) = text;
        // Tells the view what to repaint, as the fixed cells are header sections and not items:
        // cell (4, 0) is horizontal section 3, cell (1, 2) is the item at row 1, column 0. Cell
        // (0, 0) matches no branch, since no model signal reaches the corner; StringGrid::setCell
        // repaints it.
        if (row == 0 && column > 0)
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        else if (column == 0 && row > 0)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        else if (row > 0) {
            const QModelIndex item = index(row - 1, column - 1);
            emit dataChanged(item, item);
        }
    }

    // The fixed row and column are left out of both counts, so a grid of 5 by 33 has 32 rows and 4
    // columns of items. A valid parent gets 0 because a table's items have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_ - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_ - 1; }

    QVariant data(const QModelIndex& item, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(item.column() + 1, item.row() + 1);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        case Qt::ForegroundRole:
            // The fault is worked out anew on each request and stored nowhere, so the colour
            // follows the text without any notice. The handler therefore runs during painting and
            // should be quick and change nothing.
            if (!grid_.cellFault(item.column() + 1, item.row() + 1).isEmpty())
                return QColor(Qt::red);
            return {};
        case Qt::ToolTipRole:
            if (const QString fault = grid_.cellFault(item.column() + 1, item.row() + 1); !fault.isEmpty())
                return fault;
            return {};
        default:
            return {};
        }
    }

    // Only the user's editing comes this way; the program writes by setCell.
    bool setData(const QModelIndex& item, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        const int column = item.column() + 1;
        const int row = item.row() + 1;
        const QString text = value.toString();
        // Committing an unchanged text counts as success but does not call the edited handler.
        if (text == cell(column, row))
            return true;
        // The text is stored before the handler runs, so the handler reads the new one from the
        // grid. It may call StringGrid::setCell itself without being called again, as that path
        // does not pass here.
        setCell(column, row, text);
        if (edited)
            edited(column, row);
        return true;
    }

    std::function<void(int column, int row)> edited;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? cell(section + 1, 0) : cell(0, section + 1);
    }

    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    }

private:
    // Cells lie row after row: with 5 columns, cell (1, 2) is at 2 * 5 + 1 = 11. Column and row
    // are checked separately because a wrong column can still give an offset inside the vector:
    // (5, 0) would give 5, which is cell (0, 1).
    std::size_t offset(int column, int row) const
    {
        if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
            throw std::out_of_range("grid cell out of range");
        return std::size_t(row * columns_ + column);
    }

    const StringGrid& grid_;
    int columns_;
    int rows_;
    std::vector<QString> cells_;
};

// Draws each cell the usual way, lets the grid's handler paint over it, and
// only then marks the current cell, so the mark stays visible. Also the
// first to see the keys typed into a cell being edited.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem usual(option);
        const bool focused = option.state & QStyle::State_HasFocus;
        // Keeps the style from drawing its own focus mark beneath the handler's painting; the flag
        // was saved above for the handler and the frame.
        usual.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, usual, index);

        GridDrawState state;
        state.Selected = option.state & QStyle::State_Selected;
        state.Focused = focused;
        grid_->drawCell(painter, index, option.rect, state);

        if (focused) {
            // A dotted frame: the mark adds no colour of its own to the cell.
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past the rectangle's width and height, hence
            // -2 against 1: in a cell 80 wide it runs from pixel 1 to 78 and leaves one pixel free
            // on either side.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(grid_->editText(index.column() + 1, index.row() + 1));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    // The cell keeps its own text until the user changes the editor's.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The starting text is made again here for the comparison, so the edit-text handler must
        // give the same answer for the same cell text. If it turns "1.500" into "1.5", an editor
        // opened and closed untouched still leaves "1.500" in the cell.
        if (const auto* line = qobject_cast<QLineEdit*>(editor);
            line != nullptr && line->text() == grid_->editText(index.column() + 1, index.row() + 1))
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                leaveGrid(static_cast<QWidget*>(editor), *key);
                return true;
            }
            // While a cell is edited its editor has the focus, so its keys do not arrive at the
            // grid first; they are handed to the grid's key filter from here. A key the filter
            // takes goes no further, not even to the delegate's own handling of Enter and Escape.
            if (grid_->keyPress_ && grid_->keyPress_->filterKey(editor, event))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    // Tab keeps what was typed and takes the focus out of the grid instead of
    // moving to the next cell.
    void leaveGrid(QWidget* editor, const QKeyEvent& key)
    {
        // Committing must come before closing, which discards the editor and its text. NoHint
        // keeps the view from opening the next cell, and the same key is then sent to the grid,
        // which passes the focus on.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        QKeyEvent tab(QEvent::KeyPress, key.key(), key.modifiers());
        QCoreApplication::sendEvent(grid_, &tab);
    }

    StringGrid* grid_;
};

StringGrid::StringGrid(int columnCount, int rowCount, QWidget* parent)
    : QTableView(parent), cells_(new GridCells(*this, columnCount, rowCount, this))
{
    setModel(cells_);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts by typing, F2 or a double click. A click on the current
    // cell does not start it: its delayed start would swallow quick typing.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // With this off the view leaves Tab to the usual focus change; GridCellDelegate::leaveGrid
    // relies on that.
    setTabKeyNavigation(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsMovable(false);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        // The style's own minimum would otherwise widen narrow columns and raise low rows.
        header->setMinimumSectionSize(1);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    // No select handler can be set yet, so the starting cell (1, 1) is not reported to one; a
    // handler learns only of later changes.
    setCurrentIndex(cells_->index(0, 0));
}

int StringGrid::columnCount() const
{
    return cells_->columns();
}

int StringGrid::rowCount() const
{
    return cells_->rows();
}

QString StringGrid::cell(int column, int row) const
{
    return cells_->cell(column, row);
}

void StringGrid::setCell(int column, int row, const QString& text)
{
    cells_->setCell(column, row, text);
    if (column == 0 && row == 0)
        if (auto* corner = findChild<QAbstractButton*>())
            corner->update();
}

void StringGrid::setCellEditedHandler(CellEditedHandler handler)
{
    cells_->edited = std::move(handler);
}

void StringGrid::setEditTextHandler(EditTextHandler handler)
{
    editText_ = std::move(handler);
}

QString StringGrid::editText(int column, int row) const
{
    const QString& text = cells_->cell(column, row);
    return editText_ ? editText_(column, row, text) : text;
}

void StringGrid::setCellFaultHandler(CellFaultHandler handler)
{
    cellFault_ = std::move(handler);
    // The texts have not changed, so the model signals nothing; the cells in view must be
    // repainted to be judged by the new handler.
    viewport()->update();
}

QString StringGrid::cellFault(int column, int row) const
{
    return cellFault_ ? cellFault_(column, row, cells_->cell(column, row)) : QString();
}

// Widths {60, 80, 90} give the fixed column 60 and item columns 0 and 1 the other two. Columns
// beyond the end of the list keep their width.
void StringGrid::setColumnWidths(std::initializer_list<int> widths)
{
    int column = 0;
    for (int width : widths) {
        if (column == 0)
            verticalHeader()->setFixedWidth(width);
        else
            setColumnWidth(column - 1, width);
        ++column;
    }
}

void StringGrid::setRowHeights(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

// Without a current cell the index has column -1, which makes this 0, the fixed column; the same
// holds for currentRow.
int StringGrid::currentColumn() const
{
    return currentIndex().column() + 1;
}

int StringGrid::currentRow() const
{
    return currentIndex().row() + 1;
}

void StringGrid::setCurrentCell(int column, int row)
{
    setCurrentIndex(cells_->index(row - 1, column - 1));
}

void StringGrid::setDrawCellHandler(DrawCellHandler handler)
{
    drawCell_ = std::move(handler);
}

void StringGrid::setSelectCellHandler(SelectCellHandler handler)
{
    selectCell_ = std::move(handler);
}

void StringGrid::setKeyPressHandler(KeyPressHandler handler)
{
    // One filter serves both the grid and its cell editors, so a new handler replaces the old one
    // for both.
    delete keyPress_;
    keyPress_ = new KeyPressFilter(this, std::move(handler));
    keyPress_->watch(this);
}

qsizetype StringGrid::charactersAhead() const
{
    return keyPress_ ? keyPress_->charactersAhead() : 0;
}

QPainter* StringGrid::canvas() const
{
    return canvas_;
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched != viewport() && qobject_cast<QAbstractButton*>(watched)) {
        paintCorner(static_cast<QWidget*>(watched));
        // Stops the button's own painting, which would cover the corner's text.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class goes first, as it commits and closes an editor still open in the previous
    // cell; the handler then finds that cell's text up to date.
    QTableView::currentChanged(current, previous);
    if (current.isValid() && selectCell_)
        selectCell_(current.column() + 1, current.row() + 1);
}

void StringGrid::drawCell(QPainter* painter, const QModelIndex& index, const QRect& rect, GridDrawState state)
{
    if (!drawCell_)
        return;
    // Makes canvas() valid just for the handler's run and puts the former value back however the
    // handler ends. The painter's state is saved as well, so a pen or brush set by the handler
    // does not leak into the focus mark or the next cell.
    const QScopedValueRollback canvas(canvas_, painter);
    painter->save();
    drawCell_(index.column() + 1, index.row() + 1, rect, state);
    painter->restore();
}

// The cell where the fixed row meets the fixed column, drawn like the headers.
void StringGrid::paintCorner(QWidget* corner)
{
    QPainter painter(corner);
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.state |= QStyle::State_Enabled | QStyle::State_Raised;
    option.state &= ~QStyle::State_MouseOver;
    option.palette.setCurrentColorGroup(QPalette::Active); // the corner cannot be clicked, yet is not greyed
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    option.text = cell(0, 0);
    option.textAlignment = horizontalHeader()->defaultAlignment();
    style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
}
