// The indication page: read-only indicators and the status frame shown on them.
#include "app/SharedState.h"
#include "app/Unit1.h"
#include "protocol/StatusDisplay.h"

#include <QLineEdit>

void TForm1::edCoefAKeyPress(QObject*, QChar& Key)
{
    Key = QChar(0);
}

void TForm1::DecodeStatusFrame()
{
    const StatusTexts shown = FormatStatusFrame(SharedState.RxBuffer.data());
    edCoefA->setText(shown.CoefA);
    edCoefB->setText(shown.CoefB);
    edCoefC->setText(shown.CoefC);
    edKt->setText(shown.Kt);
    edWmax->setText(shown.Wmax);
    edVb->setText(shown.Ub);
    edPNumb->setText(shown.GradeNumber);
    edPq->setText(shown.GradeCount);
    edDt->setText(shown.Dt);
    SharedState.TempCorrection = shown.TempCorrection;
    edU1_Z->setText(shown.U1_Z);
    edU2_Z->setText(shown.U2_Z);
    edN1->setText(shown.N1);
    edU1->setText(shown.U1);
    edN2->setText(shown.N2);
    edU2->setText(shown.U2);
    edN3->setText(shown.N3);
    edTemper->setText(shown.Temper);
    lbWl->setText(shown.Wl);
    SharedState.DeviceAccessCode = shown.AccessCode;
    edK->setText(shown.K);
    SharedState.StatusFrameDecoded = 1;
    SharedState.RxBuffer.fill(0);
}
