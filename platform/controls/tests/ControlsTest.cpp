/*
 * Checks the controls through their public methods, with real widgets, simulated keys and sizes
 * measured from the font in use. The tests cover a list kept apart from its shown text, a label
 * and a status bar that fit themselves to their texts, and the grid's cell addressing. Each test
 * builds its own widgets, so none depends on another.
 */
#include "platform/controls/AutoSizeLabel.h"
#include "platform/controls/PanelStatusBar.h"
#include "platform/controls/StringGrid.h"
#include "platform/controls/TextList.h"

#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TextListLines, OneEmptyLineIsNotAnEmptyList)
{
    TextList list;
    EXPECT_EQ(list.lineCount(), 0);
    list.setLines({QString()});
    EXPECT_EQ(list.lineCount(), 1);
    EXPECT_EQ(list.line(0), QString());
    list.clearLines();
    EXPECT_EQ(list.lineCount(), 0);
}

TEST(TextListLines, AddedLinesStayWhole)
{
    TextList list;
    list.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At 40 pixels the 120 characters wrap on the screen, and those breaks must not be taken for
    // line ends.
    list.resize(40, 100);
    const QString longName(120, QLatin1Char('x'));
    list.addLine(longName);
    list.addLine(QStringLiteral("1.000"));
    ASSERT_EQ(list.lineCount(), 2);
    EXPECT_EQ(list.line(0), longName);
    EXPECT_EQ(list.line(1), QStringLiteral("1.000"));
    EXPECT_EQ(list.toPlainText(), longName + QStringLiteral("\n1.000"));
}

TEST(TextListLines, TypedTextBecomesTheLines)
{
    TextList list;
    list.show();
    list.setFocus();
    QTest::keyClicks(&list, QStringLiteral("ab"));
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClicks(&list, QStringLiteral("c"));
    EXPECT_EQ(list.lines(), QStringList({QStringLiteral("ab"), QStringLiteral("c")}));
    // The shown text now ends in an empty third line, which the list leaves out.
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.lineCount(), 2) << "a final line end starts no further line";
}

TEST(AutoSizeLabelSize, WidensForItsTextAndReturnsToItsFirstSize)
{
    QWidget page;
    AutoSizeLabel label(QString(), QRect(10, 20, 7, 24), &page);
    label.setText(QStringLiteral("Ждите конца загрузки"));
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.text()));
    EXPECT_EQ(label.height(), 24);
    EXPECT_EQ(label.pos(), QPoint(10, 20));
    label.setText(QString());
    EXPECT_EQ(label.size(), QSize(7, 24));
}

TEST(AutoSizeLabelSize, WrapsATextWiderThanItsWrapWidthAndGrowsDown)
{
    QWidget page;
    AutoSizeLabel label(QString(), QRect(10, 20, 7, 24), &page);
    label.setWrapWidth(220);
    label.setText(QStringLiteral("Прибор не ответил на запрос строки № 1: чтение прервано, считано строк: 0"));
    EXPECT_EQ(label.width(), 220);
    // The text must really wrap at 220 pixels and the label grow past its first height of 24.
    EXPECT_GE(label.height(), 3 * label.fontMetrics().height()) << "every word on some line";
    EXPECT_EQ(label.pos(), QPoint(10, 20));
    label.setText(QStringLiteral("Загрузка окончена"));
    EXPECT_EQ(label.height(), 24) << "a short text is one line again";
    EXPECT_FALSE(label.wordWrap());
}

TEST(PanelStatusBarPanels, WidenForALongTextAndTellWhatIsStillCut)
{
    const QString text = QStringLiteral("Порт закрыт: обмен начнётся после открытия порта");
    PanelStatusBar bar({140, 85, 50}, 21, nullptr);
    bar.resize(1338, 21);
    bar.show();
    bar.setPanelText(0, text);
    // Applies the new widths at once; otherwise the layout would wait for the event loop and the
    // panel would be measured at its old width.
    bar.layout()->activate();
    QLabel* const panel = bar.panel(0);
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(text));
    EXPECT_EQ(panel->toolTip(), QString()) << "nothing cut";

    // The first widths take 140 + 85 + 50 = 275 pixels, so 300 leaves the panel at most 25 more,
    // too few for this text.
    bar.resize(300, 21);
    EXPECT_EQ(panel->toolTip(), text) << "cut at a narrow window";
    bar.setPanelText(0, QString());
    bar.layout()->activate();
    EXPECT_EQ(panel->width(), 140);
    EXPECT_EQ(panel->toolTip(), QString());

    // The bar is still 300 wide, so the text is cut again, but a tooltip the bar did not set must
    // survive.
    panel->setToolTip(QStringLiteral("the window's own"));
    bar.setPanelText(0, text);
    EXPECT_EQ(panel->toolTip(), QStringLiteral("the window's own"));
}

TEST(StringGridCells, AddressedByColumnThenRow)
{
    StringGrid grid(5, 33, nullptr);
    grid.setCell(0, 0, QStringLiteral("Номер"));
    grid.setCell(4, 0, QStringLiteral("C"));
    grid.setCell(0, 32, QStringLiteral("32"));
    grid.setCell(1, 2, QStringLiteral("North"));
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("North"));
    // The same numbers swapped must reach another cell, still empty.
    EXPECT_EQ(grid.cell(2, 1), QString());
    // Item row 1, column 0 is cell (1, 2): one is added to each and the order is turned round. The
    // header sections shift likewise, 3 to column 4 and 31 to row 32.
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 0)), QStringLiteral("North"));
    EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal), QStringLiteral("C"));
    EXPECT_EQ(grid.model()->headerData(31, Qt::Vertical), QStringLiteral("32"));
    // Column 5 would fall on cell (0, 1) if only the place in the storage were checked; row 33
    // lies just past the last row, 32.
    EXPECT_THROW(grid.cell(5, 0), std::out_of_range);
    EXPECT_THROW(grid.setCell(0, 33, QString()), std::out_of_range);
}

} // namespace
