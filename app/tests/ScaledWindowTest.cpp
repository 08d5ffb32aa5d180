// The window at the toolkit's scale the run was given, as Windows displays
// are set from 100 to 200 %: laid out in device-independent pixels as
// designed, every control inside its page.
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ScaledWindow, KeepsEveryControlInsideItsPage)
{
    MainWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_DOUBLE_EQ(form.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble())
        << "the scale the run was given";
    int checked = 0;
    for (QWidget* page : {form.indicationPage, form.gradePage}) {
        form.pages->setCurrentWidget(page);
        QCoreApplication::processEvents();
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(page))
                continue;
            EXPECT_TRUE(page->rect().contains(control->geometry()))
                << control->objectName().toStdString() << " at " << control->x() << "," << control->y() << " "
                << control->width() << "×" << control->height() << " in " << page->width() << "×" << page->height();
            ++checked;
        }
    }
    EXPECT_GE(checked, 30);
}

} // namespace
