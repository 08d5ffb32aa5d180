// The grade grid as a user meets it: typing through the filter, moving
// between cells, the look of selected cells, and the reset.
#include "app/tests/WindowTesting.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Shows the window with the grade page in front and works the grid as a user would: a click picks
// the cell, typed keys go through the column's filter into its editor, and a click on another cell
// ends the editing. Cells are counted as StringGrid counts them, with column 0 and row 0 being the
// fixed headers, while the Qt model behind it starts at the first ordinary cell.
class GradeGrid : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        form.pages->setCurrentWidget(form.gradePage);
        grid = form.gradeGrid;
    }

    // Takes grid numbers and asks the model for one less: cell (2, 1) is model row 0, column 1.
    // The point is in viewport coordinates, so clicks must be sent to the viewport and not to the
    // grid.
    QPoint centreOf(int column, int row) const
    {
        return grid->visualRect(grid->model()->index(row - 1, column - 1)).center();
    }

    void clickCell(int column, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(column, row));
    }

    // Typing into a cell opens its editor; clicking another cell keeps the text.
    QString typeIntoCell(int column, int row, const QString& keys)
    {
        clickCell(column, row);
        Type(keys);
        // The closing click must land on a different cell, or the editor would stay open. It goes
        // to row 5 of the same column, or to row 6 when row 5 is the one being typed into.
        clickCell(column, row == 5 ? 6 : 5);
        return grid->cell(column, row);
    }

    StringGrid* grid = nullptr;
};

TEST_F(GradeGrid, CommaTypedInCoefficientBecomesPoint)
{
    EXPECT_EQ(typeIntoCell(2, 1, QStringLiteral("0,5")), QStringLiteral("0.5"));
    // A sign is accepted, and the backspace takes back the 5: "+1.5" becomes "+1." and then
    // "+1.2".
    EXPECT_EQ(typeIntoCell(4, 3, QStringLiteral("+1.5\b2")), QStringLiteral("+1.2"));
}

TEST_F(GradeGrid, CoefficientColumnsRefuseLettersAndBlanks)
{
    // Only the digits 1 and 2 survive. The first key is a digit, so the editor is open when the
    // refused ones arrive.
    EXPECT_EQ(typeIntoCell(3, 2, QStringLiteral("1a 2e") + QChar(0x0416) + QChar(0x00B5)), QStringLiteral("12"));
    // A refused first character opens no editor and leaves the cell as it was.
    EXPECT_EQ(typeIntoCell(4, 2, QStringLiteral("x")), QStringLiteral("0.500"));
}

TEST_F(GradeGrid, NameColumnTakesEveryCharacterButTheFieldSeparator)
{
    // In this column the comma stays a comma, unlike in the coefficient columns. The name has 9
    // characters, well under the limit for typing.
    const QString name = QStringLiteral("Скв. 5, ") + QChar(0x0416);
    EXPECT_EQ(typeIntoCell(1, 1, name), name);
    EXPECT_EQ(typeIntoCell(1, 2, QStringLiteral("Oil;field")), QStringLiteral("Oilfield"));
}

// A row of the instrument holds 15 characters of a name: typing stops
// there, editing keys still work, and a longer name put in by a file or a
// download stays whole.
TEST_F(GradeGrid, TypedNamesStopAtFifteenCharacters)
{
    EXPECT_EQ(typeIntoCell(1, 1, QStringLiteral("Приобское месторождение")), QStringLiteral("Приобское место"));
    // Fifteen characters fill the cell, the backspace makes it 14, and the "!" fits again as the
    // fifteenth.
    EXPECT_EQ(typeIntoCell(1, 2, QStringLiteral("fifteen chars..\b!")), QStringLiteral("fifteen chars.!"));

    // setCell goes round the typing limit: this name has 18 characters. The "x" is then refused
    // and the backspace removes the final "e", leaving 17.
    grid->setCell(1, 3, QStringLiteral("a name from a file"));
    clickCell(1, 3);
    // F2 opens the editor on the existing text, where typing a character would replace it.
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End); // the editor starts with all selected
    Type(QStringLiteral("x\b"));
    clickCell(1, 5);
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("a name from a fil")) << "shortened, never cut";
}

// A name from the instrument comes padded to 16 characters with blanks: its
// editor starts without them, so the user can add to it, and an editor closed
// unchanged leaves the instrument's bytes in the cell.
TEST_F(GradeGrid, APaddedNameIsEditedWithoutItsTrailingBlanks)
{
    const QString padded = QStringLiteral("Самотлор        ");
    grid->setCell(1, 3, padded);
    clickCell(1, 3);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Самотлор"));
    PressKey(Qt::Key_Return);
    EXPECT_EQ(grid->cell(1, 3), padded);
    EXPECT_FALSE(form.gradeTableUnsaved()) << "no edit, nothing to save";

    QTest::keyClick(grid, Qt::Key_F2);
    PressKey(Qt::Key_End);
    Type(QStringLiteral("ский"));
    clickCell(1, 5);
    EXPECT_EQ(grid->cell(1, 3), QStringLiteral("Самотлорский"));
    EXPECT_TRUE(form.gradeTableUnsaved());
}

TEST_F(GradeGrid, LettersPassAgainAfterSelectingTheNameColumn)
{
    // Column 3 comes first because its filter refuses letters. The filter has to change with the
    // column, or "abc" would be lost in column 1.
    clickCell(3, 1);
    EXPECT_EQ(form.selectedColumn(), 3);
    clickCell(1, 4);
    EXPECT_EQ(form.selectedColumn(), 1);
    Type(QStringLiteral("abc"));
    clickCell(1, 5);
    EXPECT_EQ(grid->cell(1, 4), QStringLiteral("abc"));
}

TEST_F(GradeGrid, SelectedColumnFollowsTheKeyboard)
{
    // The path is (1, 1), (2, 1), (3, 1), then down to (3, 2).
    clickCell(1, 1);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(form.selectedColumn(), 2);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(form.selectedColumn(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(GradeGrid, TabLeavesTheGridKeepingTheText)
{
    clickCell(3, 6);
    Type(QStringLiteral("9"));
    PressKey(Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    // Having no focused widget at all is accepted too. The ancestor check rules out the cell
    // editor, which lives inside the grid.
    EXPECT_TRUE(focused == nullptr || (focused != grid && !grid->isAncestorOf(focused)));
    EXPECT_EQ(grid->cell(3, 6), QStringLiteral("9"));
    // Tab must not step to the next cell, which is what an item view does by default.
    EXPECT_EQ(grid->currentColumn(), 3);
    EXPECT_EQ(grid->currentRow(), 6);
}

// Selected cells are painted white with black text over the usual highlight;
// the current cell among them is marked without any colour.
TEST_F(GradeGrid, SelectedCellsAreWhiteWithBlackText)
{
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    grid->setCell(2, 1, QStringLiteral("12.345")); // a text that is not a coefficient would be red
    QItemSelectionModel* selection = grid->selectionModel();
    selection->select(QItemSelection(grid->model()->index(0, 1), grid->model()->index(1, 2)),
                      QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(grid->hasFocus());
    const QImage picture = grid->viewport()->grab().toImage();

    for (int column = 2; column <= 3; ++column) {
        for (int row = 1; row <= 2; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, column - 1));
            // Right of the text, the cell is blank.
            EXPECT_EQ(picture.pixelColor(cell.right() - 6, cell.center().y()), QColor(Qt::white))
                << column << "," << row;
            bool blackText = false;
            bool coloured = false;
            for (int x = cell.left(); x < cell.right(); ++x) {
                for (int y = cell.top(); y < cell.bottom(); ++y) {
                    const QColor pixel = picture.pixelColor(x, y);
                    blackText = blackText || pixel == QColor(Qt::black);
                    coloured = coloured || pixel.red() != pixel.green() || pixel.green() != pixel.blue();
                }
            }
            EXPECT_TRUE(blackText) << column << "," << row;
            EXPECT_FALSE(coloured) << column << "," << row;
        }
    }
}

// A coefficient the instrument cannot hold shows red as soon as it is typed,
// the cell selected or not, and its tooltip gives the allowed range.
struct CoefficientMark {
    const char* Name;
    QString Typed;
    QString Tooltip; // empty: not marked
};

void PrintTo(const CoefficientMark& row, std::ostream* out) { *out << row.Name; }

class CoefficientMarks : public GradeGrid, public ::testing::WithParamInterface<CoefficientMark> {
protected:
    bool redIn(int column, int row) const
    {
        const QImage picture = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, column - 1));
        for (int x = cell.left(); x < cell.right(); ++x)
            for (int y = cell.top(); y < cell.bottom(); ++y)
                if (const QColor pixel = picture.pixelColor(x, y);
                    pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100)
                    return true;
        return false;
    }
};

TEST_P(CoefficientMarks, ShowAtOnce)
{
    const CoefficientMark& the = GetParam();
    const bool marked = !the.Tooltip.isEmpty();
    clickCell(4, 2);
    Type(the.Typed + QLatin1Char('\r'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->cell(4, 2) == the.Typed; })) << grid->cell(4, 2).toStdString();
    EXPECT_EQ(redIn(4, 2), marked) << "selected";
    EXPECT_EQ(grid->model()->index(1, 3).data(Qt::ToolTipRole).toString(), the.Tooltip);
    clickCell(4, 5);
    EXPECT_EQ(redIn(4, 2), marked) << "not selected";
}

INSTANTIATE_TEST_SUITE_P(
    Values, CoefficientMarks,
    ::testing::Values(
        CoefficientMark{"AboveTheRange", QStringLiteral("20.001"),
                        QStringLiteral("Вне допустимого диапазона: от -10.000 до 20.000")},
        CoefficientMark{"BelowTheRange", QStringLiteral("-10.5"),
                        QStringLiteral("Вне допустимого диапазона: от -10.000 до 20.000")},
        CoefficientMark{"NotANumber", QStringLiteral("1..2"),
                        QStringLiteral("Не число. Допустимый диапазон: от -10.000 до 20.000")},
        CoefficientMark{"HighestBound", QStringLiteral("20"), QString()},
        CoefficientMark{"LowestBound", QStringLiteral("-10.000"), QString()}),
    [](const ::testing::TestParamInfo<CoefficientMark>& info) { return std::string(info.param.Name); });

TEST_F(GradeGrid, ClearResetsEveryRowButTheHeader)
{
    // Column 0 is overwritten as well, so the reset has to bring back the row numbers and not just
    // the values.
    for (int row = 1; row <= 32; ++row)
        for (int column = 0; column < 5; ++column)
            grid->setCell(column, row, QStringLiteral("x"));
    form.gradeStatusLine->setText(QStringLiteral("Загрузка окончена"));
    grid->setCurrentCell(3, 7);
    ASSERT_EQ(form.selectedColumn(), 3);

    form.clearGridButton->click();

    for (int row = 1; row <= 32; ++row) {
        EXPECT_EQ(grid->cell(0, row), QString::number(row));
        EXPECT_EQ(grid->cell(1, row), QString());
        EXPECT_EQ(grid->cell(2, row), QStringLiteral("1.000"));
        EXPECT_EQ(grid->cell(3, row), QStringLiteral("0.420"));
        EXPECT_EQ(grid->cell(4, row), QStringLiteral("0.500"));
    }
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("Номер"));
    EXPECT_EQ(grid->cell(4, 0), QStringLiteral("Коэфф. С"));
    EXPECT_EQ(form.gradeStatusLine->text(), QString());
    // The reset changes contents only; the selected column and the current cell stay where they
    // were.
    EXPECT_EQ(form.selectedColumn(), 3);
    EXPECT_EQ(grid->currentColumn(), 3);
    EXPECT_EQ(grid->currentRow(), 7);
}

TEST_F(GradeGrid, UserCannotSelectOrEditTheFixedCells)
{
    clickCell(2, 2);
    // The position calls take model numbers, so this click hits the header of grid column 3, and
    // the double click below hits the header of grid row 5.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid->columnViewportPosition(2) + 10, 10));
    QTest::mouseDClick(grid->verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(10, grid->rowViewportPosition(4) + 10));
    // One selected index means that neither header selected its whole column or row.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(grid->currentRow(), 2);
}

} // namespace
