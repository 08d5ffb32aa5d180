// The indication page: read-only indicators and the status frame shown on them.
#include "app/MainWindow.h"
#include "app/ReadingColours.h"
#include "app/RecordPage.h"
#include "protocol/StatusReadings.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

void MainWindow::onIndicatorKeyPress(QObject*, QChar& key)
{
    // A null character stands for a key not let through, so typing cannot alter an indicator.
    key = QChar(0);
}

namespace {

// Most readings repeat from one frame to the next; an unchanged text is left
// alone, which also keeps a selection the user made in it.
void Show(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

namespace {

void SetTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

} // namespace

void MainWindow::showReadingsStale(bool stale)
{
    // Every status frame calls this, so without the early return the palettes would be set again
    // each time, and linkLost would repeat for a link already reported lost.
    if (stale == readingsStale_)
        return;
    readingsStale_ = stale;
    if (stale)
        recordPage->linkLost();
    const QColor& colour = stale ? StaleReadingColour : LiveReadingColour;
    // The zero, U, N and access code indicators are not in this list and keep their colour when
    // the readings go stale.
    for (QLineEdit* field : {gradeNumberIndicator, gradeCountIndicator, ktIndicator, wmaxIndicator, ubIndicator, temperatureIndicator, coefAIndicator, coefBIndicator, coefCIndicator})
        SetTextColour(field, QPalette::Text, colour);
    // The water reading is drawn with the WindowText role, the line edits above with Text.
    SetTextColour(waterReading, QPalette::WindowText, colour);
}

// Spreads one frame over the indicators, the instrument's state and the record page. A new
// indicator needs only its pair in the table below.
void MainWindow::showStatusFrame(StatusBytes frame)
{
    const std::pair<Reading, QLineEdit*> indicators[] = {
        {Reading::A, coefAIndicator},
        {Reading::B, coefBIndicator},
        {Reading::C, coefCIndicator},
        {Reading::Kt, ktIndicator},
        {Reading::Wmax, wmaxIndicator},
        {Reading::Ub, ubIndicator},
        {Reading::GradeNumber, gradeNumberIndicator},
        {Reading::GradeCount, gradeCountIndicator},
        {Reading::Dt, dtIndicator},
        {Reading::U1Zero, u1ZeroIndicator},
        {Reading::U2Zero, u2ZeroIndicator},
        {Reading::N1, n1Indicator},
        {Reading::U1, u1Indicator},
        {Reading::N2, n2Indicator},
        {Reading::U2, u2Indicator},
        {Reading::N3, n3Indicator},
        {Reading::Temperature, temperatureIndicator},
        {Reading::AccessCode, kIndicator},
    };
    for (const auto& [reading, indicator] : indicators)
        Show(indicator, QString::fromStdString(ReadingText(frame, reading)));
    waterReading->setText(QStringLiteral("W = ") + QString::fromStdString(ReadingText(frame, Reading::W))
                          + QStringLiteral("% об."));
    // The access code goes on as the raw value from the frame, not as the text shown in its
    // indicator.
    instrument_.Report(RawReading(frame, Reading::AccessCode));
    instrument_.GradeCount = static_cast<int>(ReadingValue(frame, Reading::GradeCount));
    // A frame has arrived, so the readings are live again; this recolours them only when they were
    // stale before. It comes after the new texts are set, so old values are not shown in the live
    // colour.
    showReadingsStale(false);
    recordPage->addStatusFrame(frame);
}
