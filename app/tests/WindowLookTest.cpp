// How the window looks: every text fits its control in the fonts the window
// picks, and pictures of both pages are written beside the test for a person
// to look at (screenshots/ in the test's folder).
#include "app/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class WindowLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    TForm1 form;
};

TEST_F(WindowLook, FontsAreTheMappedFaces)
{
    EXPECT_EQ(QFontInfo(form.Label14->font()).family(), QStringLiteral("PT Sans"));
    EXPECT_EQ(QFontInfo(form.lbWl->font()).family(), QStringLiteral("Roboto"));
    EXPECT_EQ(form.Label14->font().pixelSize(), 32);
    EXPECT_EQ(form.lbWl->font().pixelSize(), 67);
}

// Captions and button texts are laid out for the fonts' widths: a wider face
// pushes letters out of their controls.
TEST_F(WindowLook, EveryShownTextFitsItsControl)
{
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->objectName().toStdString();
        const QRect ink = metrics.tightBoundingRect(label->text());
        EXPECT_LE(ink.height(), label->contentsRect().height()) << label->objectName().toStdString();
    }
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const QSize needed = button->sizeHint();
        EXPECT_LE(needed.width(), button->width()) << button->objectName().toStdString();
        EXPECT_LE(QFontMetrics(button->font()).height(), button->height()) << button->objectName().toStdString();
    }
}

// The tab captions leave the page room for the whole grid.
TEST_F(WindowLook, GradePageHoldsTheGrid)
{
    form.PageControl1->setCurrentIndex(1);
    EXPECT_GT(form.TabSheet2->height(), form.StringGrid1->geometry().bottom());
    EXPECT_GT(form.TabSheet2->width(), form.sbtSave->geometry().right());
}

TEST_F(WindowLook, PicturesOfBothPages)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int page = 0; page < form.PageControl1->count(); ++page) {
        form.PageControl1->setCurrentIndex(page);
        const QPixmap picture = form.grab();
        EXPECT_EQ(picture.size(), QSize(1338, 647));
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/page%1.png").arg(page + 1)));
    }
}

} // namespace
