// The grade table: header and defaults, typing filter, drawing of selected
// cells, the mark of a coefficient the instrument cannot hold.
#include "app/MainWindow.h"
#include "app/KeyFilters.h"
#include "grades/GradeTable.h"
#include "grades/UploadCheck.h"
#include "protocol/CalibrationCommands.h"

#include <QLineEdit>
#include <QPainter>

void MainWindow::writeGradeTableHeader()
{
    const GradeRowTexts& header = GradeTableHeader();
    for (int column = 0; column < GradeTableColumns; ++column)
        gradeGrid->setCell(column, 0, header[column]);
}

void MainWindow::resetGradeTable()
{
    for (int row = 1; row < GradeTableRows; ++row) {
        const GradeRowTexts defaults = DefaultGradeRow(row);
        for (int column = 0; column < GradeTableColumns; ++column)
            gradeGrid->setCell(column, row, defaults[column]);
    }
}

GradeRecord MainWindow::gradeRow(int row) const
{
    return {gradeGrid->cell(1, row), gradeGrid->cell(2, row), gradeGrid->cell(3, row),
            gradeGrid->cell(4, row)};
}

void MainWindow::setGradeRow(int row, const GradeRecord& record)
{
    gradeGrid->setCell(1, row, record.Name);
    gradeGrid->setCell(2, row, record.A);
    gradeGrid->setCell(3, row, record.B);
    gradeGrid->setCell(4, row, record.C);
}

void MainWindow::onClearGridClicked(QObject*)
{
    resetGradeTable();
    showGradeStatus(QString());
}

// A coefficient the upload would refuse is marked where it stands. An empty
// cell is not: every row a download empties has them.
QString MainWindow::gradeCellFault(int column, const QString& text)
{
    if (column <= GradeNameColumn || text.isEmpty())
        return {};
    const QString range = RangeWords(ValueKind::Coefficient);
    switch (CheckCoefficient(text)) {
    case CoefficientCheck::Sendable:
        break;
    case CoefficientCheck::NotANumber:
        return QStringLiteral("Не число. Допустимый диапазон: ") + range;
    case CoefficientCheck::OutOfRange:
        return QStringLiteral("Вне допустимого диапазона: ") + range;
    }
    return {};
}

// Selected cells show white with black text instead of the highlight colours.
// The text starts 2 pixels right of and below the cell's corner; a face whose
// lines are taller than the row moves up just enough to keep the whole line,
// descenders included, inside the cell.
void MainWindow::onGradeGridDrawCell(QObject*, int column, int row, const QRect& rect, GridDrawState state)
{
    if (!state.Selected)
        return;
    QPainter* canvas = gradeGrid->canvas();
    canvas->setClipRect(rect);
    canvas->fillRect(rect, Qt::white);
    canvas->setPen(gradeGrid->cellFault(column, row).isEmpty() ? Qt::black : Qt::red);
    canvas->setFont(gradeGrid->font());
    const QFontMetrics metrics(canvas->font());
    const int baseline = qMin(rect.top() + 2 + metrics.ascent(), rect.bottom() - metrics.descent());
    canvas->drawText(rect.left() + 2, baseline, gradeGrid->cell(column, row));
}

void MainWindow::onGradeGridKeyPress(QObject*, QChar& key)
{
    key = FilterGradeKey(selectedColumn_, key);
    // Column 0 before the first selection: the current cell is a name then.
    // A key that starts editing replaces the whole text; one typed or pasted
    // into the open editor adds to what is not selected, after the characters
    // of the same paste let through before it.
    if (selectedColumn_ > GradeNameColumn || key.isNull())
        return;
    if (const auto* editor = qobject_cast<const QLineEdit*>(gradeGrid->indexWidget(gradeGrid->currentIndex()));
        editor != nullptr
        && !TypedNameKeyFits(key, editor->text().size() - editor->selectedText().size()
                                      + gradeGrid->charactersAhead() + 1))
        key = QChar(0);
}

void MainWindow::onGradeGridSelectCell(QObject*, int column, int)
{
    selectedColumn_ = column;
}
