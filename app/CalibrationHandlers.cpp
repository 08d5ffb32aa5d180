// Calibration and service commands written into the instrument. Each handler
// stages one command; the next work tick of the exchange sends it, and the
// instrument's answer, a status frame, shows the new values.
#include "app/MainWindow.h"

#include "app/KeyFilters.h"
#include "app/WarningBox.h"
#include "protocol/CalibrationCommands.h"

#include <QLineEdit>
#include <QPalette>

namespace {

void Stage(ExchangeScheduler& exchange, const CommandToStage& command)
{
    exchange.Stage(command.Code, command.Slots);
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

void MainWindow::onCalibrationInputChanged(QObject* sender)
{
    auto* input = qobject_cast<QLineEdit*>(sender);
    const int tag = input->property("Tag").toInt();
    const bool valid = IsNumberText(input->text());
    SetTextColour(input, valid ? Qt::black : Qt::red);
    inputValid_.at(static_cast<std::size_t>(tag)) = valid;
}

void MainWindow::onCalibrationInputKeyPress(QObject*, QChar& key)
{
    key = FilterNumericKey(key);
}

void MainWindow::onCalibrationDefaultsClicked(QObject*)
{
    coefAInput->setText(QStringLiteral("1.0"));
    coefBInput->setText(QStringLiteral("0.42"));
    coefCInput->setText(QStringLiteral("0.5"));
    ktInput->setText(QStringLiteral("0.0"));
    wmaxInput->setText(QStringLiteral("2.0"));
    ubInput->setText(QStringLiteral("6.8"));
}

void MainWindow::onCopyCalibrationClicked(QObject*)
{
    coefAInput->setText(coefAIndicator->text());
    coefBInput->setText(coefBIndicator->text());
    coefCInput->setText(coefCIndicator->text());
    ktInput->setText(ktIndicator->text());
    wmaxInput->setText(wmaxIndicator->text());
    ubInput->setText(ubIndicator->text());
}

void MainWindow::onWriteAllClicked(QObject*)
{
    for (const bool valid : inputValid_) {
        if (!valid) {
            ShowWarning(QStringLiteral("Ошибка ввода значения !"));
            return;
        }
    }
    const CommandInput a = Input("A", ValueKind::Coefficient, coefAInput);
    const CommandInput b = Input("B", ValueKind::Coefficient, coefBInput);
    const CommandInput c = Input("C", ValueKind::Coefficient, coefCInput);
    const CommandInput kt = Input("Kt", ValueKind::Coefficient, ktInput);
    const CommandInput wmax = Input("Wmax", ValueKind::Thousandths, wmaxInput);
    const CommandInput ub = Input("Ub", ValueKind::Thousandths, ubInput);
    if (!Fits({a, b, c, kt, wmax, ub}))
        return;
    Stage(exchange_, SetAllCommand({a.Value, b.Value, c.Value, kt.Value, wmax.Value, ub.Value}));
}

void MainWindow::onWriteCoefAClicked(QObject*)
{
    if (!inputValid_[0]) {
        ShowWarning(QStringLiteral("Ошибка ввода значения А!"));
        return;
    }
    const CommandInput a = Input("A", ValueKind::Coefficient, coefAInput);
    if (Fits({a}))
        Stage(exchange_, SetACommand(a.Value));
}

void MainWindow::onCopyZeroClicked(QObject*)
{
    dtInput->setText(dtIndicator->text());
    u1ZeroInput->setText(u1ZeroIndicator->text());
    u2ZeroInput->setText(u2ZeroIndicator->text());
}

// The inputs are not checked beforehand: a text that does not convert stops
// the handler with its error, before anything is staged.
void MainWindow::onWriteZeroClicked(QObject*)
{
    const CommandInput dt = Input("Dt", ValueKind::Correction, dtInput);
    const CommandInput u1Zero = Input("U1_Z", ValueKind::Raw, u1ZeroInput);
    const CommandInput u2Zero = Input("U2_Z", ValueKind::Raw, u2ZeroInput);
    if (Fits({dt, u1Zero, u2Zero}))
        Stage(exchange_, SetZeroCommand(dt.Value, u1Zero.Value, u2Zero.Value));
}

void MainWindow::onCopyIdentClicked(QObject*)
{
    serialNumberInput->setText(n1Indicator->text());
    monthInput->setText(n2Indicator->text());
    yearInput->setText(n3Indicator->text());
    newAccessCodeInput->setText(kIndicator->text());
}

void MainWindow::onWriteIdentClicked(QObject*)
{
    const CommandInput serialNumber = Input("Сер. №", ValueKind::Raw, serialNumberInput);
    const CommandInput month = Input("Месяц", ValueKind::Month, monthInput);
    const CommandInput year = Input("Год", ValueKind::Raw, yearInput);
    const CommandInput accessCode = Input("Код доступа", ValueKind::AccessCode, newAccessCodeInput);
    if (Fits({serialNumber, month, year, accessCode}))
        Stage(exchange_, SetIdentCommand(serialNumber.Value, month.Value, year.Value, accessCode.Value));
}

// In the service window the button is within reach, and it erases the
// instrument's whole table: it asks first there.
void MainWindow::onClearInstrumentTableClicked(QObject*)
{
    if (serviceWindow
        && !AskWarning(QStringLiteral("Очистить таблицу сортов во влагомере? Все сорта в приборе будут стёрты.")))
        return;
    Stage(exchange_, ClearTableCommand());
}
