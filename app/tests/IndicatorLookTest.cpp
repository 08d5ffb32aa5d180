// New readings drawn on the picture an indicator keeps of what lies under its
// text look exactly as the same readings painted the ordinary way, when the
// window is first shown.
#include "app/tests/WindowTesting.h"

#include "app/ReadingColours.h"
#include "platform/controls/IndicatorEdit.h"

#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>

#include <cmath>

#include <functional>
#include <vector>

namespace {

// The longest a wait may last. The waits end as soon as their condition holds, so a large value
// costs time just when a test fails.
constexpr int PatienceMs = 10000;

// The order matters: ShowReadings hands out its texts by position, and pictures taken by
// ShownIndicators are compared and named by the same index.
std::vector<QLineEdit*> ValueFields(const MainWindow& form)
{
    return {form.gradeNumberIndicator, form.gradeCountIndicator,    form.ktIndicator,    form.wmaxIndicator, form.ubIndicator,
            form.temperatureIndicator, form.coefAIndicator, form.coefBIndicator, form.coefCIndicator};
}

bool AllKeepBackdrops(const MainWindow& form)
{
    for (QLineEdit* field : ValueFields(form)) {
        // A field that is not an IndicatorEdit gives a null pointer here and counts as keeping no
        // backdrop, so a wait on this function then runs out.
        const auto* indicator = dynamic_cast<const IndicatorEdit*>(field);
        if (indicator == nullptr || !indicator->KeepsBackdrop())
            return false;
    }
    return true;
}

// Readings of every width the indicators see, wider than the field too.
void ShowReadings(MainWindow& form)
{
    // Nine readings for the nine fields, matched by position. The index is not checked, so a field
    // added to ValueFields needs a reading here too. The third, "-0.875", lands in ktIndicator,
    // which the stale test relies on.
    const char* readings[] = {"12", "7", "-0.875", "1234.5678", "0.0", "-323.0", "9.99999", "1", "-1.25e+06"};
    std::size_t n = 0;
    for (QLineEdit* field : ValueFields(form))
        field->setText(QLatin1String(readings[n++]));
}

// Must return void, because ASSERT_TRUE leaves the function without a value. Waiting until the
// window is active keeps a later focus change or grab from coming too early.
void Show(MainWindow& form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Lets every repaint that is due reach the screen.
void SettlePaints()
{
    // Handling one event may post another, such as a repaint after a layout change, so one pass
    // isn't enough. The short wait then gives the window system time before the last pass.
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    QTest::qWait(20);
    QApplication::processEvents();
}

// What the screen shows of each indicator and a margin around it, for the
// frame's rounded corners show the page beneath.
std::vector<QImage> ShownIndicators(MainWindow& form)
{
    // The pixels are grabbed from the window as shown. Rendering the widgets into an image would
    // paint them anew and hide what was drawn on the kept pictures.
    const QImage screen = form.screen()->grabWindow(form.winId()).toImage();
    std::vector<QImage> shown;
    for (QLineEdit* field : ValueFields(form)) {
        // The field's place is converted to window coordinates, then widened by 4 pixels on each
        // side. RGB32 has no alpha, so just the visible colours are compared.
        const QRect around = QRect(field->mapTo(&form, QPoint(0, 0)), field->size()).adjusted(-4, -4, 4, 4);
        shown.push_back(screen.copy(around).convertToFormat(QImage::Format_RGB32));
    }
    return shown;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    // Images of unequal size give one more than the number of pixels in the first, which can't be
    // mistaken for a match: 20 by 10 gives 201, and an empty image still gives 1.
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

struct LookCase {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits or
    // underscores.
    const char* Name;
    // Brings a shown window into the state the readings are shown in.
    std::function<void(MainWindow&)> Bring;
};

class IndicatorLook : public ::testing::TestWithParam<LookCase> {};

// Two windows reach the same state by different ways. The first is shown, keeps its pictures and
// then gets the readings; the second has the readings before it is shown. Their grabs must agree
// pixel for pixel.
TEST_P(IndicatorLook, NewReadingsLookAsAFirstPaintOfThem)
{
    std::vector<QImage> drawnOnKeptPictures;
    {
        // The inner block destroys this window before the second one opens, so they don't compete
        // for the screen or for activation.
        MainWindow form;
        Show(form);
        // The pictures must exist before the state changes; a state that leaves an outdated
        // picture behind would otherwise go unnoticed. The second wait covers a state that makes
        // the fields give up their pictures for a while.
        ASSERT_TRUE(QTest::qWaitFor([&] { return AllKeepBackdrops(form); }, PatienceMs));
        GetParam().Bring(form);
        SettlePaints();
        ASSERT_TRUE(QTest::qWaitFor([&] { return AllKeepBackdrops(form); }, PatienceMs));

        ShowReadings(form);
        SettlePaints();

        EXPECT_TRUE(AllKeepBackdrops(form)) << "a reading was painted the ordinary way";
        drawnOnKeptPictures = ShownIndicators(form);
    }

    MainWindow form;
    // The readings come before the show here, so the first paint of this window already has them.
    ShowReadings(form);
    Show(form);
    GetParam().Bring(form);
    SettlePaints();
    const std::vector<QImage> firstPaint = ShownIndicators(form);

    ASSERT_EQ(drawnOnKeptPictures.size(), firstPaint.size());
    for (std::size_t n = 0; n < firstPaint.size(); ++n) {
        // Two null images have the same size and no differing pixels, so a failed grab would pass
        // the comparison without this check.
        ASSERT_FALSE(firstPaint[n].isNull());
        EXPECT_EQ(DifferingPixels(drawnOnKeptPictures[n], firstPaint[n]), 0)
            << ValueFields(form)[n]->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, IndicatorLook,
    ::testing::Values(LookCase{"AsShown", [](MainWindow&) {}},
                      LookCase{"WithTheFocusInAnIndicator",
                               [](MainWindow& form) {
                                   // The same click is made in both windows, so the focus look and
                                   // the cursor's place come about in the same way.
                                   QTest::mouseClick(form.ktIndicator, Qt::LeftButton, {}, QPoint(10, 10));
                                   ASSERT_TRUE(QTest::qWaitFor([&] { return form.ktIndicator->hasFocus(); }, PatienceMs));
                               }},
                      LookCase{"AfterTheOtherPage",
                               [](MainWindow& form) {
                                   // The page has to be really hidden in between. Without the
                                   // settling, both switches could pass before anything is
                                   // painted.
                                   form.pages->setCurrentIndex(1);
                                   SettlePaints();
                                   form.pages->setCurrentIndex(0);
                               }},
                      LookCase{"Disabled", [](MainWindow& form) { form.indicationPage->setEnabled(false); }},
                      LookCase{"Stale", [](MainWindow& form) { form.showReadingsStale(true); }},
                      LookCase{"LiveAgain",
                               [](MainWindow& form) {
                                   // Settling lets the dimmed digits reach the screen first;
                                   // otherwise the two changes could merge into one repaint and
                                   // nothing stale would be left to get rid of.
                                   form.showReadingsStale(true);
                                   SettlePaints();
                                   form.showReadingsStale(false);
                               }}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.Name); });

// Counts exact matches, so the blended edge pixels of smoothed digits don't count. pixel() on an
// RGB32 image returns full alpha, so the colour passed in must be opaque, as QColor::rgb() makes
// it.
int PixelsOfColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// Stale readings keep their digits in another colour: the kept pictures
// under the text must not bring the blue ones back, nor keep the grey ones.
TEST(IndicatorStaleLook, StaleReadingsShowNoBlueAndLiveOnesLookAsBefore)
{
    MainWindow form;
    ShowReadings(form);
    Show(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllKeepBackdrops(form); }, PatienceMs));
    // Adds the water reading after the indicators. It is no member of ValueFields, so its index in
    // the result is one past the last field.
    const auto shownReadings = [&] {
        std::vector<QImage> shown = ShownIndicators(form);
        const QImage screen = form.screen()->grabWindow(form.winId()).toImage();
        shown.push_back(screen.copy(QRect(form.waterReading->mapTo(&form, QPoint(0, 0)), form.waterReading->size()))
                            .convertToFormat(QImage::Format_RGB32));
        return shown;
    };
    const std::vector<QImage> live = shownReadings();
    const QRgb blue = LiveReadingColour.rgb();

    form.showReadingsStale(true);
    SettlePaints();
    const std::vector<QImage> stale = shownReadings();
    for (std::size_t n = 0; n < live.size(); ++n) {
        // The live picture must hold some blue, or finding none in the stale one would mean
        // nothing.
        EXPECT_GT(PixelsOfColour(live[n], blue), 0) << "reading " << n;
        EXPECT_EQ(PixelsOfColour(stale[n], blue), 0) << "reading " << n;
    }

    form.showReadingsStale(false);
    SettlePaints();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllKeepBackdrops(form); }, PatienceMs));
    form.ktIndicator->setText(QStringLiteral("8")); // drawn on the kept picture
    // The last text must be the one ShowReadings gave this field, or the comparison with the live
    // pictures below would fail.
    form.ktIndicator->setText(QStringLiteral("-0.875"));
    SettlePaints();
    const std::vector<QImage> again = shownReadings();
    for (std::size_t n = 0; n < live.size(); ++n)
        EXPECT_EQ(DifferingPixels(again[n], live[n]), 0) << "reading " << n;
}

// How far apart two colours are to the eye, as the accessibility guidelines
// measure it: 1 for the same, 21 for black and white.
double Contrast(const QColor& first, const QColor& second)
{
    // Relative luminance, from 0 for black to 1 for white. Channels come as 0 to 1 and are made
    // linear before they are weighted: a channel of 0.5 counts as about 0.214.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // Sorting the two makes the order of the arguments irrelevant and keeps the result at 1 or
    // more. The added 0.05 keeps the divisor above zero for black.
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

// Live or dimmed, the digits can be read against their black panels.
TEST(IndicatorStaleLook, DigitsStandOutFromTheirPanels)
{
    // The window is never shown: the check reads palettes, not pixels.
    MainWindow form;
    for (const bool stale : {false, true}) {
        form.showReadingsStale(stale);
        SCOPED_TRACE(stale ? "stale" : "live");
        for (QLineEdit* field : ValueFields(form)) {
            const QPalette& colours = field->palette();
            // Against a purely black panel a ratio of 4.5 asks for a luminance of at least 0.175,
            // since (0.175 + 0.05) / 0.05 is 4.5.
            EXPECT_GE(Contrast(colours.color(QPalette::Text), colours.color(QPalette::Base)), 4.5)
                << field->objectName().toStdString();
        }
        // This control is checked by another pair of palette roles, WindowText on Window instead
        // of Text on Base.
        const QPalette& water = form.waterReading->palette();
        EXPECT_GE(Contrast(water.color(QPalette::WindowText), water.color(QPalette::Window)), 4.5);
    }
}

} // namespace
