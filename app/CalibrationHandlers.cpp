// Calibration and service commands written into the instrument. Each handler
// stages one command; the next work tick of the exchange sends it, and the
// instrument's answer, a status frame, shows the new values.
#include "app/Unit1.h"

#include "app/WarningBox.h"
#include "protocol/CalibrationCommands.h"
#include "protocol/Frames.h"
#include "state/SharedState.h"

#include <QLineEdit>
#include <QPalette>

#include <initializer_list>
#include <vector>

namespace {

// The texts of a command's inputs, in the order of its parameters. A value
// the encoder would clamp is refused before anything is staged: the
// instrument would work with another value than the one typed.
void Write(Command command, std::initializer_list<const QLineEdit*> inputs)
{
    std::vector<QString> texts;
    for (const QLineEdit* input : inputs)
        texts.push_back(input->text());
    const TypedCommand typed = CommandFromTexts(command, texts);
    if (typed.Refusal) {
        ShowWarning(*typed.Refusal);
        return;
    }
    StageCommand(typed.ToStage.Code, typed.ToStage.Slots);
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
    Write(Command::SetAll, {edCoeffAIn, edCoeffBIn, edCoeffCIn, edKtIn, edWmaxIn, edVbIn});
}

void TForm1::btInpAClick(QObject*)
{
    if (!SharedState.InputValid[0]) {
        ShowWarning(QStringLiteral("Ошибка ввода значения А!"));
        return;
    }
    Write(Command::SetA, {edCoeffAIn});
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
    Write(Command::SetZero, {edDtIn, edU1_ZIn, edU2_ZIn});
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
    Write(Command::SetIdent, {edS, edM, edY, edC});
}

// In the service window the button is within reach, and it erases the
// instrument's whole table: it asks first there.
void TForm1::btTabClearClick(QObject*)
{
    if (ServiceWindow
        && !AskWarning(QStringLiteral("Очистить таблицу сортов во влагомере? Все сорта в приборе будут стёрты.")))
        return;
    Write(Command::ClearTable, {});
}
