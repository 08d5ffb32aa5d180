// How the window looks: every text fits its control in the fonts the window
// picks, and pictures of both pages are written beside the test for a person
// to look at (screenshots/ in the test's folder).
#include "app/MainWindow.h"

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

    MainWindow form;
};

TEST_F(WindowLook, FontsAreTheMappedFaces)
{
    EXPECT_EQ(QFontInfo(form.gradeNumberCaption->font()).family(), QStringLiteral("PT Sans"));
    EXPECT_EQ(QFontInfo(form.waterReading->font()).family(), QStringLiteral("Roboto"));
    EXPECT_EQ(form.gradeNumberCaption->font().pixelSize(), 32);
    EXPECT_EQ(form.waterReading->font().pixelSize(), 67);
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
    form.pages->setCurrentIndex(1);
    EXPECT_GT(form.gradePage->height(), form.gradeGrid->geometry().bottom());
    EXPECT_GT(form.gradePage->width(), form.saveFileButton->geometry().right());
}

TEST_F(WindowLook, PicturesOfBothPages)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int page = 0; page < form.pages->count(); ++page) {
        form.pages->setCurrentIndex(page);
        const QPixmap picture = form.grab();
        // To the pixel: 647 at 150 % is 970.5 pixels of the screen's, drawn as 971.
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(1338, 647));
        // page1.png at 100 %, page1@1.5x.png at 150 %.
        const qreal scale = picture.devicePixelRatio();
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/page%1%2.png").arg(page + 1).arg(suffix)));
    }
}

} // namespace
