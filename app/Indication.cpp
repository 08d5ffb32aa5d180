// The indication page: read-only indicators and the status frame shown on them.
#include "state/SharedState.h"
#include "app/Unit1.h"
#include "protocol/StatusReadings.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

void TForm1::edCoefAKeyPress(QObject*, QChar& Key)
{
    Key = QChar(0);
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

void TForm1::ShowReadingsStale(bool stale)
{
    if (stale == readingsStale_)
        return;
    readingsStale_ = stale;
    const QColor& colour = stale ? StaleReadingColour : LiveReadingColour;
    for (QLineEdit* field : {edPNumb, edPq, edKt, edWmax, edVb, edTemper, edCoefA, edCoefB, edCoefC})
        SetTextColour(field, QPalette::Text, colour);
    SetTextColour(lbWl, QPalette::WindowText, colour);
}

void TForm1::DecodeStatusFrame()
{
    const StatusBytes frame(SharedState.RxBuffer.data(), StatusFrameLength);
    const std::pair<Reading, QLineEdit*> indicators[] = {
        {Reading::A, edCoefA},           {Reading::B, edCoefB},           {Reading::C, edCoefC},
        {Reading::Kt, edKt},             {Reading::Wmax, edWmax},         {Reading::Ub, edVb},
        {Reading::GradeNumber, edPNumb}, {Reading::GradeCount, edPq},     {Reading::Dt, edDt},
        {Reading::U1Zero, edU1_Z},       {Reading::U2Zero, edU2_Z},       {Reading::N1, edN1},
        {Reading::U1, edU1},             {Reading::N2, edN2},             {Reading::U2, edU2},
        {Reading::N3, edN3},             {Reading::Temperature, edTemper}, {Reading::AccessCode, edK},
    };
    for (const auto& [reading, indicator] : indicators)
        Show(indicator, QString::fromStdString(ReadingText(frame, reading)));
    lbWl->setText(QStringLiteral("W = ") + QString::fromStdString(ReadingText(frame, Reading::W))
                  + QStringLiteral("% об."));
    SharedState.DeviceAccessCode = RawReading(frame, Reading::AccessCode);
    SharedState.StatusFrameDecoded = 1;
    SharedState.RxBuffer.fill(0);
    ShowReadingsStale(false);
}
