#include "protocol/CalibrationCommands.h"

#include "platform/NumberText.h"

namespace {

constexpr double NoCoefficient = 10000; // a coefficient of 0.000
constexpr double NoCorrection = 500;    // a correction of 0.0
constexpr double Trailer = 6;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

CommandToStage SetAllCommand(const CalibrationSet& values)
{
    return {CmdSetAll,
            {ScaleCoefficient(values.A), ScaleCoefficient(values.B), ScaleCoefficient(values.C),
             ScaleCoefficient(values.Kt), ScaleThousandths(values.Wmax), ScaleThousandths(values.Ub), 0,
             NoCorrection, 0, 0, Trailer}};
}

CommandToStage SetACommand(double a)
{
    return {CmdSetA, {ScaleCoefficient(a), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
}

CommandToStage SetZeroCommand(double dt, double u1Zero, double u2Zero)
{
    return {CmdSetZero,
            {NoCoefficient, NoCoefficient, NoCoefficient, NoCoefficient, 0, 0, 0, ScaleCorrection(dt),
             ScaleRaw(u1Zero), ScaleRaw(u2Zero), Trailer}};
}

CommandToStage SetIdentCommand(double serialNumber, double month, double year, double accessCode)
{
    return {CmdSetIdent,
            {ScaleRaw(serialNumber), ScaleRaw(month), ScaleRaw(year), ScaleRaw(accessCode), 0, 0, 0, 0, 0, 0, 0}};
}

CommandToStage ClearTableCommand()
{
    return {CmdClearTable, {NoCoefficient, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
}

QString RangeWords(ValueKind kind)
{
    return QStringLiteral("от %1 до %2").arg(QString::fromStdString(LowestText(kind)),
                                             QString::fromStdString(HighestText(kind)));
}

std::optional<QString> RangeRefusal(std::initializer_list<CommandInput> inputs)
{
    for (const CommandInput& input : inputs) {
        if (!InRange(input.Kind, input.Value))
            return QStringLiteral("%1 = %2: прибор принимает значения %3. Ничего не отправлено.")
                .arg(input.Field, input.Text.trimmed(), RangeWords(input.Kind));
    }
    return std::nullopt;
}

bool IsNumberText(const QString& text)
{
    double ignored = 0;
    return TryStrToFloat(Utf8(text), ignored);
}

double CommandValue(const QString& text)
{
    return StrToFloat(Utf8(text));
}
