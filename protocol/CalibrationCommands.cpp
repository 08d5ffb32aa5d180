/*
 * Turns the texts typed for a command into slots ready to stage, with a refusal when a value is
 * out of range. Every text is parsed first, BuildCommand then scales the numbers, and only after
 * that are the unscaled values held against their ranges.
 */
#include "protocol/CalibrationCommands.h"

#include "platform/NumberText.h"

#include <vector>

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

QString RangeWords(ValueKind kind)
{
    return QStringLiteral("от %1 до %2").arg(QString::fromStdString(LowestText(kind)),
                                             QString::fromStdString(HighestText(kind)));
}

TypedCommand CommandFromTexts(Command command, std::span<const QString> texts)
{
    std::vector<double> values;
    for (const QString& text : texts)
        values.push_back(CommandValue(text));
    // Throws when the counts differ, so the loop below can index values and texts by parameter. A
    // refusal carries these slots too, so Refusal must be looked at before ToStage is used.
    const CommandToStage toStage = BuildCommand(command, values);
    const std::span<const CommandParameter> parameters = RowOf(command).Parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (InRange(parameters[i].Kind, values[i]))
            continue;
        const std::string_view caption = parameters[i].Caption;
        return {QStringLiteral("%1 = %2: прибор принимает значения %3. Ничего не отправлено.")
                    .arg(QString::fromUtf8(caption.data(), qsizetype(caption.size())), texts[i].trimmed(),
                         RangeWords(parameters[i].Kind)),
                toStage};
    }
    return {std::nullopt, toStage};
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
