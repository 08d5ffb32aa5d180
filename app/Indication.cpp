// The indication page: read-only indicators and the status frame shown on them.
#include "app/MainWindow.h"
#include "protocol/StatusDisplay.h"

#include <QLabel>
#include <QLineEdit>

void MainWindow::onIndicatorKeyPress(QObject*, QChar& key)
{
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

const QColor LiveReadingColour(0, 0, 255);
// The same figures, dimmed: not what the instrument measures now.
const QColor StaleReadingColour(96, 96, 112);

void SetTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

} // namespace

void MainWindow::showReadingsStale(bool stale)
{
    if (stale == readingsStale_)
        return;
    readingsStale_ = stale;
    const QColor& colour = stale ? StaleReadingColour : LiveReadingColour;
    for (QLineEdit* field : {gradeNumberIndicator, gradeCountIndicator, ktIndicator, wmaxIndicator, ubIndicator, temperatureIndicator, coefAIndicator, coefBIndicator, coefCIndicator})
        SetTextColour(field, QPalette::Text, colour);
    SetTextColour(waterReading, QPalette::WindowText, colour);
}

void MainWindow::showStatusFrame(std::span<const std::uint8_t, StatusFrameLength> frame)
{
    const StatusTexts shown = FormatStatusFrame(frame.data());
    Show(coefAIndicator, shown.CoefA);
    Show(coefBIndicator, shown.CoefB);
    Show(coefCIndicator, shown.CoefC);
    Show(ktIndicator, shown.Kt);
    Show(wmaxIndicator, shown.Wmax);
    Show(ubIndicator, shown.Ub);
    Show(gradeNumberIndicator, shown.GradeNumber);
    Show(gradeCountIndicator, shown.GradeCount);
    Show(dtIndicator, shown.Dt);
    Show(u1ZeroIndicator, shown.U1_Z);
    Show(u2ZeroIndicator, shown.U2_Z);
    Show(n1Indicator, shown.N1);
    Show(u1Indicator, shown.U1);
    Show(n2Indicator, shown.N2);
    Show(u2Indicator, shown.U2);
    Show(n3Indicator, shown.N3);
    Show(temperatureIndicator, shown.Temper);
    waterReading->setText(shown.Wl);
    instrument_.Report(shown.AccessCode);
    Show(kIndicator, shown.K);
    showReadingsStale(false);
}
