// The indication page: indicators only the program writes, the one field a
// user may type into, and a status frame shown on every indicator.
#include "app/tests/WindowTesting.h"

#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <memory>

#include <algorithm>

namespace {

class Indicators : public ShownWindow {
protected:
    // The temperature field is left out of this list because it accepts typing. A field added here
    // must refuse keys, paste, cut and drops.
    std::vector<QLineEdit*> bound() const
    {
        return {form.gradeNumberIndicator, form.gradeCountIndicator, form.ktIndicator, form.wmaxIndicator, form.ubIndicator, form.coefAIndicator,
                form.coefBIndicator, form.coefCIndicator, form.dtIndicator, form.u1ZeroIndicator, form.u2ZeroIndicator};
    }
};

TEST_F(Indicators, RefuseEveryTypedCharacter)
{
    for (QLineEdit* field : bound()) {
        field->setText(QStringLiteral("1.0"));
        field->setFocus();
        // The string mixes a letter, a digit, both decimal separators, backspaces, a blank, Return
        // and a Cyrillic letter. The cursor stands at the end after setText, so a backspace that
        // got through would eat the "0" of "1.0".
        Type(QStringLiteral("a5.,\b\b \r") + QChar(0x0416));
        EXPECT_EQ(field->text(), QStringLiteral("1.0")) << field->objectName().toStdString();
    }
}

TEST_F(Indicators, RefusePasteCutDeleteAndDrop)
{
    QLineEdit* field = form.coefAIndicator;
    field->setText(QStringLiteral("0.42"));
    field->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("7"));

    // With the whole text selected, a paste that got through would leave "7" and could not be
    // missed. Ctrl+V and Shift+Insert are both tried, since either one pastes.
    field->selectAll();
    PressKey(Qt::Key_V, Qt::ControlModifier);
    PressKey(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("0.42"));

    field->selectAll();
    PressKey(Qt::Key_X, Qt::ControlModifier);
    PressKey(Qt::Key_Delete, Qt::ShiftModifier);
    PressKey(Qt::Key_Delete);
    // Dropping the selection and standing at the end gives Backspace a character to erase, the "2"
    // of "0.42".
    field->end(false);
    PressKey(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("0.42"));

    // The context menu offers nothing that changes the text; copying stays.
    field->selectAll();
    // The caller owns the menu that createStandardContextMenu returns, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    QStringList offered;
    // An entry such as "&Copy\tCtrl+C" is cut down to "Copy": the mnemonic sign goes, then all
    // from the tab on. Disabled entries don't count as offered.
    for (const QAction* action : menu->actions())
        if (action->isEnabled() && !action->isSeparator())
            offered << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("Copy"))) << offered.join(QLatin1Char(',')).toStdString();
    for (const char* changing : {"Undo", "Redo", "Cut", "Paste", "Delete"})
        EXPECT_FALSE(offered.contains(QLatin1String(changing))) << changing;

    QMimeData dropped;
    dropped.setText(QStringLiteral("9"));
    // The drag is played by hand: a drop is preceded by an enter event, so both are sent, straight
    // to the field. sendEvent doesn't take ownership, so the events can live on the stack.
    QDragEnterEvent enter(field->rect().center(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(QPointF(field->rect().center()), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    EXPECT_EQ(field->text(), QStringLiteral("0.42"));
}

TEST_F(Indicators, TemperatureTakesTyping)
{
    form.temperatureIndicator->setText(QString());
    form.temperatureIndicator->setFocus();
    // The "x" is accepted and the backspace takes it out again. Were it refused, the backspace
    // would eat the "5" and leave "18,". The comma stays a comma here.
    Type(QStringLiteral("18,5x\b"));
    EXPECT_EQ(form.temperatureIndicator->text(), QStringLiteral("18,5"));
}

class StatusOnWindow : public ShownWindow {};

// Splits a value into two bytes, the low one first: 10500 is 0x2904, so 0x04 goes to offset and
// 0x29 to offset + 1. Both places must lie inside the frame.
void PutLowFirst(std::uint8_t* frame, int offset, std::uint16_t value)
{
    frame[offset] = value & 0xFF;
    frame[offset + 1] = value >> 8;
}

// Every field of the frame differs, so a text put into the wrong control shows.
TEST_F(StatusOnWindow, EveryIndicatorShowsItsField)
{
    std::array<std::uint8_t, StatusFrameLength> frame{};
    std::uint8_t* rx = frame.data();
    rx[0] = 0x28; // A 10420, high byte first
    rx[1] = 0xB4;
    PutLowFirst(rx, 2, 10500);  // B
    PutLowFirst(rx, 4, 9000);   // C
    PutLowFirst(rx, 6, 11250);  // Kt
    PutLowFirst(rx, 8, 2000);   // Wmax
    PutLowFirst(rx, 10, 6800);  // Ub
    rx[12] = 4;                 // grade number
    rx[13] = 9;                 // grade count
    PutLowFirst(rx, 14, 505);   // Dt
    PutLowFirst(rx, 16, 1000);  // U1_Z
    PutLowFirst(rx, 18, 1100);  // U2_Z
    PutLowFirst(rx, 20, 30000); // N1
    PutLowFirst(rx, 22, 20000); // N2
    PutLowFirst(rx, 24, 123);   // N3
    PutLowFirst(rx, 26, 46000); // T
    PutLowFirst(rx, 28, 1234);  // W
    PutLowFirst(rx, 30, 4321);  // K
    // A window that has seen no frame must not claim one, or the check of Reported at the end
    // would prove nothing.
    ASSERT_FALSE(form.instrument().Reported);

    form.showStatusFrame(frame);

    // The expected texts show the scaling. A, B, C and Kt are thousandths above 10000: 10420 gives
    // 0.42 and 9000 gives -1.0. Wmax and Ub are plain thousandths, so 6800 gives 6.8. The grade
    // number and count are shown one higher than sent, 4 as "5" and 9 as "10".
    const std::pair<QLineEdit*, const char*> shown[] = {
        {form.coefAIndicator, "0.42"}, {form.coefBIndicator, "0.5"},     {form.coefCIndicator, "-1.0"},   {form.ktIndicator, "1.25"},
        {form.wmaxIndicator, "2.0"},   {form.ubIndicator, "6.8"},        {form.gradeNumberIndicator, "5"},      {form.gradeCountIndicator, "10"},
        {form.dtIndicator, "0.5"},     {form.u1ZeroIndicator, "1000"},     {form.u2ZeroIndicator, "1100"},    {form.n1Indicator, "30000"},
        {form.u1Indicator, "1106.3"},  {form.n2Indicator, "20000"},      {form.u2Indicator, "721.0"},     {form.n3Indicator, "123"},
        {form.temperatureIndicator, "18.8"}, {form.kIndicator, "4321"}};
    for (const auto& [control, text] : shown)
        EXPECT_EQ(control->text(), QString::fromUtf8(text)) << control->objectName().toStdString();
    // 1234 stands for 1.234 and is shown with two decimals. The next check makes sure the control
    // is wide enough for the whole text.
    EXPECT_EQ(form.waterReading->text(), QStringLiteral("W = 1.23% об."));
    EXPECT_GE(form.waterReading->width(), form.waterReading->fontMetrics().horizontalAdvance(form.waterReading->text()));

    EXPECT_EQ(form.instrument().AccessCode, 4321);
    EXPECT_TRUE(form.instrument().Reported);
}

TEST_F(StatusOnWindow, AccessCodeZeroStillMarksAFrameDecoded)
{
    // 77 is a value the frame can't produce, so a decoder that passed over a zero code would leave
    // it behind and fail.
    form.instrument().AccessCode = 77;
    ASSERT_FALSE(form.instrument().Reported);
    form.showStatusFrame(std::array<std::uint8_t, StatusFrameLength>{});
    EXPECT_EQ(form.instrument().AccessCode, 0);
    EXPECT_TRUE(form.instrument().Reported);
    // A raw temperature of zero shows the offset of the scale by itself, -323.0, not 0.
    EXPECT_EQ(form.temperatureIndicator->text(), QStringLiteral("-323.0"));
    EXPECT_EQ(form.waterReading->text(), QStringLiteral("W = 0.00% об."));
}

} // namespace
