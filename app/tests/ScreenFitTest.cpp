// The window on screens of every size: it opens inside the screen's
// available area, and on one smaller than the window every control its pages
// show can still be scrolled into view.
#include "app/MainWindow.h"
#include "app/RecordPage.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct ScreenRow {
    const char* name;
    // The screen's available area.
    QRect area;
};

const ScreenRow Screens[] = {
    {"desktop", {0, 0, 1920, 1040}},
    {"1280 by 800", {0, 0, 1280, 760}},
    {"1024 by 600", {0, 0, 1024, 570}},
    {"1024 by 600 right of another", {1920, 30, 1024, 570}},
};

class ScreenFit : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenFit, OpensInsideTheAvailableArea)
{
    const ScreenRow& row = GetParam();
    MainWindow form;
    form.fitInto(row.area);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The frame is the platform's own, and its width in pixels varies with the scale.
    const QRect frame = form.frameGeometry();
    const QRect window = form.geometry();
    const QMargins margins(window.left() - frame.left(), window.top() - frame.top(), frame.right() - window.right(),
                           frame.bottom() - window.bottom());
    EXPECT_TRUE(row.area.contains(frame));
    EXPECT_EQ(frame.size(), MainWindow::DesignedSize.grownBy(margins).boundedTo(row.area.size()));
    EXPECT_LE((frame.center() - row.area.center()).manhattanLength(), 2) << "centred";
    // The status bar stays at the bottom of the window, not scrolled away.
    EXPECT_EQ(form.statusBar->geometry().bottom(), form.height() - 1);
    const bool fits = form.size() == MainWindow::DesignedSize;
    EXPECT_EQ(form.pageScroller->horizontalScrollBar()->isVisible(), !fits);
}

TEST_P(ScreenFit, EveryShownControlScrollsIntoView)
{
    MainWindow form;
    form.fitInto(GetParam().area);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* viewport = form.pageScroller->viewport();
    int checked = 0;
    for (QWidget* page : {form.indicationPage, form.gradePage, static_cast<QWidget*>(form.recordPage)}) {
        form.pages->setCurrentWidget(page);
        // The page just brought forward takes its place.
        QCoreApplication::processEvents();
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(page))
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            // A control larger than the view shows as much of itself as the view
            // holds (to a pixel: the margins are halves).
            const QSize wanted = control->size().boundedTo(viewport->size());
            const QPoint centre = control->mapTo(form.pages, control->rect().center());
            form.pageScroller->ensureVisible(centre.x(), centre.y(), wanted.width() / 2, wanted.height() / 2);
            const QRect shown(control->mapTo(viewport, QPoint()), control->size());
            EXPECT_GE((shown & viewport->rect()).width(), wanted.width() - 1);
            EXPECT_GE((shown & viewport->rect()).height(), wanted.height() - 1);
            ++checked;
        }
    }
    EXPECT_GE(checked, 30);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit, ::testing::ValuesIn(Screens),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
