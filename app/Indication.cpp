// The indication page: read-only indicators and the status frame shown on them.
#include "state/SharedState.h"
#include "app/Unit1.h"
#include "protocol/StatusDisplay.h"

#include <QLabel>
#include <QLineEdit>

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
    const StatusTexts shown = FormatStatusFrame(SharedState.RxBuffer.data());
    Show(edCoefA, shown.CoefA);
    Show(edCoefB, shown.CoefB);
    Show(edCoefC, shown.CoefC);
    Show(edKt, shown.Kt);
    Show(edWmax, shown.Wmax);
    Show(edVb, shown.Ub);
    Show(edPNumb, shown.GradeNumber);
    Show(edPq, shown.GradeCount);
    Show(edDt, shown.Dt);
    Show(edU1_Z, shown.U1_Z);
    Show(edU2_Z, shown.U2_Z);
    Show(edN1, shown.N1);
    Show(edU1, shown.U1);
    Show(edN2, shown.N2);
    Show(edU2, shown.U2);
    Show(edN3, shown.N3);
    Show(edTemper, shown.Temper);
    lbWl->setText(shown.Wl);
    SharedState.DeviceAccessCode = shown.AccessCode;
    Show(edK, shown.K);
    SharedState.StatusFrameDecoded = 1;
    SharedState.RxBuffer.fill(0);
    ShowReadingsStale(false);
}
