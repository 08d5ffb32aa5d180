// Calibration and service commands written into the instrument. Each handler
// stages one command; the next work tick of the exchange sends it, and the
// instrument's answer, a status frame, shows the new values.
#include "app/MainWindow.h"

#include "app/KeyFilters.h"
#include "app/WarningBox.h"
#include "protocol/CalibrationCommands.h"

#include <QLineEdit>
#include <QPalette>

#include <initializer_list>
#include <vector>

namespace {

// A command staged with the port closed would be forgotten at the opening,
// as it must: it may be another instrument then. The user is told at once.
bool PortOpenForCommand(const SerialLink& link)
{
    if (!link.IsOpen())
        ShowWarning(QString::fromUtf8(CommandPortClosedText));
    return link.IsOpen();
}

// The texts of a command's inputs, in the order of its parameters. A value
// the encoder would clamp is refused before anything is staged: the
// instrument would work with another value than the one typed.
void Write(const SerialLink& link, ExchangeScheduler& exchange, Command command,
           std::initializer_list<const QLineEdit*> inputs)
{
    std::vector<QString> texts;
    for (const QLineEdit* input : inputs)
        texts.push_back(input->text());
    const TypedCommand typed = CommandFromTexts(command, texts);
    if (typed.Refusal) {
        ShowWarning(*typed.Refusal);
        return;
    }
    if (PortOpenForCommand(link))
        exchange.Stage(typed.ToStage.Code, typed.ToStage.Slots);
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
    Write(link_, exchange_, Command::SetAll, {coefAInput, coefBInput, coefCInput, ktInput, wmaxInput, ubInput});
}

void MainWindow::onWriteCoefAClicked(QObject*)
{
    if (!inputValid_[0]) {
        ShowWarning(QStringLiteral("Ошибка ввода значения А!"));
        return;
    }
    Write(link_, exchange_, Command::SetA, {coefAInput});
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
    Write(link_, exchange_, Command::SetZero, {dtInput, u1ZeroInput, u2ZeroInput});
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
    Write(link_, exchange_, Command::SetIdent, {serialNumberInput, monthInput, yearInput, newAccessCodeInput});
}

// In the service window the button is within reach, and it erases the
// instrument's whole table: it asks first there.
void MainWindow::onClearInstrumentTableClicked(QObject*)
{
    // Nothing to ask when nothing could be sent.
    if (!PortOpenForCommand(link_))
        return;
    if (serviceWindow
        && !AskWarning(QStringLiteral("Очистить таблицу сортов во влагомере? Все сорта в приборе будут стёрты.")))
        return;
    Write(link_, exchange_, Command::ClearTable, {});
}
