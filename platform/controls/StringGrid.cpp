#include "platform/controls/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

// The cells of the whole grid. The view shows the movable part as items and
// the fixed row and column as its headers: item (r, c) is cell (c + 1, r + 1).
class GridCells : public QAbstractTableModel {
public:
    GridCells(int columns, int rows, QObject* parent)
        : QAbstractTableModel(parent), m_columns(columns), m_rows(rows), m_cells(std::size_t(columns * rows))
    {
    }

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    const QString& cell(int column, int row) const { return m_cells.at(offset(column, row)); }

    void setCell(int column, int row, const QString& text)
    {
        m_cells.at(offset(column, row)) = text;
        if (row == 0 && column > 0)
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        else if (column == 0 && row > 0)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        else if (row > 0) {
            const QModelIndex item = index(row - 1, column - 1);
            emit dataChanged(item, item);
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns - 1; }

    QVariant data(const QModelIndex& item, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(item.column() + 1, item.row() + 1);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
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
        if (text == cell(column, row))
            return true;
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
    std::size_t offset(int column, int row) const
    {
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
            throw std::out_of_range("grid cell out of range");
        return std::size_t(row * m_columns + column);
    }

    int m_columns;
    int m_rows;
    std::vector<QString> m_cells;
};

// Draws each cell the usual way, lets the grid's handler paint over it, and
// only then marks the current cell, so the mark stays visible. Also the
// first to see the keys typed into a cell being edited.
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(StringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem usual(option);
        const bool focused = option.state & QStyle::State_HasFocus;
        usual.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, usual, index);

        GridDrawState state;
        state.Selected = option.state & QStyle::State_Selected;
        state.Focused = focused;
        m_grid->drawCell(painter, index, option.rect, state);

        if (focused) {
            // A dotted frame: the mark adds no colour of its own to the cell.
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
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
            if (m_grid->m_keyPress && m_grid->m_keyPress->filterKey(editor, event))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    // Tab keeps what was typed and takes the focus out of the grid instead of
    // moving to the next cell.
    void leaveGrid(QWidget* editor, const QKeyEvent& key)
    {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        QKeyEvent tab(QEvent::KeyPress, key.key(), key.modifiers());
        QCoreApplication::sendEvent(m_grid, &tab);
    }

    StringGrid* m_grid;
};

StringGrid::StringGrid(int columnCount, int rowCount, QWidget* parent)
    : QTableView(parent), m_cells(new GridCells(columnCount, rowCount, this))
{
    setModel(m_cells);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts by typing, F2 or a double click. A click on the current
    // cell does not start it: its delayed start would swallow quick typing.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsMovable(false);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setMinimumSectionSize(1);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    setCurrentIndex(m_cells->index(0, 0));
}

int StringGrid::columnCount() const
{
    return m_cells->columns();
}

int StringGrid::rowCount() const
{
    return m_cells->rows();
}

QString StringGrid::cell(int column, int row) const
{
    return m_cells->cell(column, row);
}

void StringGrid::setCell(int column, int row, const QString& text)
{
    m_cells->setCell(column, row, text);
    if (column == 0 && row == 0)
        if (auto* corner = findChild<QAbstractButton*>())
            corner->update();
}

void StringGrid::setCellEditedHandler(CellEditedHandler handler)
{
    m_cells->edited = std::move(handler);
}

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
    setCurrentIndex(m_cells->index(row - 1, column - 1));
}

void StringGrid::setDrawCellHandler(DrawCellHandler handler)
{
    m_drawCell = std::move(handler);
}

void StringGrid::setSelectCellHandler(SelectCellHandler handler)
{
    m_selectCell = std::move(handler);
}

void StringGrid::setKeyPressHandler(KeyPressHandler handler)
{
    delete m_keyPress;
    m_keyPress = new KeyPressFilter(this, std::move(handler));
    m_keyPress->watch(this);
}

QPainter* StringGrid::canvas() const
{
    return m_canvas;
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched != viewport() && qobject_cast<QAbstractButton*>(watched)) {
        paintCorner(static_cast<QWidget*>(watched));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && m_selectCell)
        m_selectCell(current.column() + 1, current.row() + 1);
}

void StringGrid::drawCell(QPainter* painter, const QModelIndex& index, const QRect& rect, GridDrawState state)
{
    if (!m_drawCell)
        return;
    const QScopedValueRollback canvas(m_canvas, painter);
    painter->save();
    m_drawCell(index.column() + 1, index.row() + 1, rect, state);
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
