// Calibration and service commands written into the instrument. Each handler
// stages one command; the next work tick of the exchange sends it, and the
// instrument's answer, a status frame, shows the new values.
#include "app/Unit1.h"

#include "app/WarningBox.h"
#include "protocol/CalibrationCommands.h"
#include "state/SharedState.h"

#include <QLineEdit>
#include <QPalette>

namespace {

void Stage(const CommandToStage& command)
{
    StageCommand(command.Code, command.Slots);
}

CommandInput Input(const char* field, ValueKind kind, const QLineEdit* edit)
{
    return {QString::fromUtf8(field), kind, edit->text(), CommandValue(edit->text())};
}

// A value the encoder would clamp is refused before anything is staged: the
// instrument would work with another value than the one typed.
bool Fits(std::initializer_list<CommandInput> inputs)
{
    if (const std::optional<QString> refusal = RangeRefusal(inputs)) {
        ShowWarning(*refusal);
        return false;
    }
    return true;
}

void SetTextColour(QLineEdit* input, const QColor& colour)
{
    QPalette palette = input->palette();
    palette.setColor(QPalette::Text, colour);
    input->setPalette(palette);
}

} // namespace

void TForm1::edCoeffAInChange(QObject* Sender)
{
    auto* input = qobject_cast<QLineEdit*>(Sender);
    const int tag = input->property("Tag").toInt();
    const bool valid = IsNumberText(input->text());
    SetTextColour(input, valid ? Qt::black : Qt::red);
    SharedState.InputValid.at(static_cast<std::size_t>(tag)) = valid ? 1 : 0;
}

void TForm1::edCoeffAInKeyPress(QObject*, QChar& Key)
{
    Key = FilterNumericKey(Key, SharedState.NumericKeys);
}

void TForm1::btSetupClick(QObject*)
{
    edCoeffAIn->setText(QStringLiteral("1.0"));
    edCoeffBIn->setText(QStringLiteral("0.42"));
    edCoeffCIn->setText(QStringLiteral("0.5"));
    edKtIn->setText(QStringLiteral("0.0"));
    edWmaxIn->setText(QStringLiteral("2.0"));
    edVbIn->setText(QStringLiteral("6.8"));
}

void TForm1::btCopyClick(QObject*)
{
    edCoeffAIn->setText(edCoefA->text());
    edCoeffBIn->setText(edCoefB->text());
    edCoeffCIn->setText(edCoefC->text());
    edKtIn->setText(edKt->text());
    edWmaxIn->setText(edWmax->text());
    edVbIn->setText(edVb->text());
}

void TForm1::btInpAllClick(QObject*)
{
    for (const std::uint8_t valid : SharedState.InputValid) {
        if (!valid) {
            ShowWarning(QStringLiteral("Ошибка ввода значения !"));
            return;
        }
    }
    const CommandInput a = Input("A", ValueKind::Coefficient, edCoeffAIn);
    const CommandInput b = Input("B", ValueKind::Coefficient, edCoeffBIn);
    const CommandInput c = Input("C", ValueKind::Coefficient, edCoeffCIn);
    const CommandInput kt = Input("Kt", ValueKind::Coefficient, edKtIn);
    const CommandInput wmax = Input("Wmax", ValueKind::Thousandths, edWmaxIn);
    const CommandInput ub = Input("Ub", ValueKind::Thousandths, edVbIn);
    if (!Fits({a, b, c, kt, wmax, ub}))
        return;
    Stage(SetAllCommand({a.Value, b.Value, c.Value, kt.Value, wmax.Value, ub.Value}));
}

void TForm1::btInpAClick(QObject*)
{
    if (!SharedState.InputValid[0]) {
        ShowWarning(QStringLiteral("Ошибка ввода значения А!"));
        return;
    }
    const CommandInput a = Input("A", ValueKind::Coefficient, edCoeffAIn);
    if (Fits({a}))
        Stage(SetACommand(a.Value));
}

void TForm1::btCopyZClick(QObject*)
{
    edDtIn->setText(edDt->text());
    edU1_ZIn->setText(edU1_Z->text());
    edU2_ZIn->setText(edU2_Z->text());
}

// The inputs are not checked beforehand: a text that does not convert stops
// the handler with its error, before anything is staged.
void TForm1::btZInpClick(QObject*)
{
    const CommandInput dt = Input("Dt", ValueKind::Correction, edDtIn);
    const CommandInput u1Zero = Input("U1_Z", ValueKind::Raw, edU1_ZIn);
    const CommandInput u2Zero = Input("U2_Z", ValueKind::Raw, edU2_ZIn);
    if (Fits({dt, u1Zero, u2Zero}))
        Stage(SetZeroCommand(dt.Value, u1Zero.Value, u2Zero.Value));
}

void TForm1::Button4Click(QObject*)
{
    edS->setText(edN1->text());
    edM->setText(edN2->text());
    edY->setText(edN3->text());
    edC->setText(edK->text());
}

void TForm1::Button5Click(QObject*)
{
    const CommandInput serialNumber = Input("Сер. №", ValueKind::Raw, edS);
    const CommandInput month = Input("Месяц", ValueKind::Month, edM);
    const CommandInput year = Input("Год", ValueKind::Raw, edY);
    const CommandInput accessCode = Input("Код доступа", ValueKind::AccessCode, edC);
    if (Fits({serialNumber, month, year, accessCode}))
        Stage(SetIdentCommand(serialNumber.Value, month.Value, year.Value, accessCode.Value));
}

// In the service window the button is within reach, and it erases the
// instrument's whole table: it asks first there.
void TForm1::btTabClearClick(QObject*)
{
    if (ServiceWindow
        && !AskWarning(QStringLiteral("Очистить таблицу сортов во влагомере? Все сорта в приборе будут стёрты.")))
        return;
    Stage(ClearTableCommand());
}
