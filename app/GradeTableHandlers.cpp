// The grade table: header and defaults, typing filter, drawing of selected cells.
#include "state/SharedState.h"
#include "app/Unit1.h"
#include "grades/GradeTable.h"

#include <QLineEdit>
#include <QPainter>

void TForm1::writeGradeTableHeader()
{
    const GradeRowTexts& header = GradeTableHeader();
    for (int column = 0; column < GradeTableColumns; ++column)
        StringGrid1->setCell(column, 0, header[column]);
}

void TForm1::ResetGradeTable()
{
    for (int row = 1; row < GradeTableRows; ++row) {
        const GradeRowTexts defaults = DefaultGradeRow(row);
        for (int column = 0; column < GradeTableColumns; ++column)
            StringGrid1->setCell(column, row, defaults[column]);
    }
}

GradeRecord TForm1::GradeRow(int row) const
{
    return {StringGrid1->cell(1, row), StringGrid1->cell(2, row), StringGrid1->cell(3, row),
            StringGrid1->cell(4, row)};
}

void TForm1::SetGradeRow(int row, const GradeRecord& record)
{
    StringGrid1->setCell(1, row, record.Name);
    StringGrid1->setCell(2, row, record.A);
    StringGrid1->setCell(3, row, record.B);
    StringGrid1->setCell(4, row, record.C);
}

void TForm1::sbtClearClick(QObject*)
{
    ResetGradeTable();
    Label58->setText(QString());
}

// Selected cells show white with black text instead of the highlight colours.
// The text starts 2 pixels right of and below the cell's corner; a face whose
// lines are taller than the row moves up just enough to keep the whole line,
// descenders included, inside the cell.
void TForm1::StringGrid1DrawCell(QObject*, int ACol, int ARow, const QRect& Rect, GridDrawState State)
{
    if (!State.Selected)
        return;
    QPainter* canvas = StringGrid1->canvas();
    canvas->setClipRect(Rect);
    canvas->fillRect(Rect, Qt::white);
    canvas->setPen(Qt::black);
    canvas->setFont(StringGrid1->font());
    const QFontMetrics metrics(canvas->font());
    const int baseline = qMin(Rect.top() + 2 + metrics.ascent(), Rect.bottom() - metrics.descent());
    canvas->drawText(Rect.left() + 2, baseline, StringGrid1->cell(ACol, ARow));
}

void TForm1::StringGrid1KeyPress(QObject*, QChar& Key)
{
    Key = FilterGradeKey(SharedState.SelectedColumn, Key, SharedState.NumericKeys);
    // Column 0 before the first selection: the current cell is a name then.
    // A key that starts editing replaces the whole text; one typed into the
    // open editor adds to what is not selected.
    if (SharedState.SelectedColumn > GradeNameColumn || Key.isNull())
        return;
    if (const auto* editor = qobject_cast<const QLineEdit*>(StringGrid1->indexWidget(StringGrid1->currentIndex()));
        editor != nullptr && !TypedNameKeyFits(Key, editor->text().size() - editor->selectedText().size() + 1))
        Key = QChar(0);
}

void TForm1::StringGrid1SelectCell(QObject*, int ACol, int)
{
    SharedState.SelectedColumn = ACol;
}
