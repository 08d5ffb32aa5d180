/*
 * Inspects rows that are about to be staged and changes none of them. The coefficient check stops
 * at the first fault, while the name check gathers every affected row, so that one question to the
 * user covers them all.
 */
#include "grades/UploadCheck.h"

#include "platform/Cp1251.h"
#include "platform/NumberText.h"
#include "protocol/ValueRanges.h"
#include "protocol/FrameConstants.h"

#include <QStringList>

#include <string>
#include <string_view>

std::optional<CoefficientFault> FirstUnsendableCoefficient(std::span<const NumberedGrade> rows)
{
    for (const NumberedGrade& row : rows) {
        const QString* const texts[] = {&row.Record.A, &row.Record.B, &row.Record.C};
        for (int column = 0; column < 3; ++column) {
            double value = 0;
            const bool number = TryStrToFloat(texts[column]->toStdString(), value);
            // A text that does not convert is reported as such, and the range is tested only for a
            // converted value.
            if (!number || !InRange(ValueKind::Coefficient, value))
                return CoefficientFault{row.Number, column, *texts[column], !number};
        }
    }
    return std::nullopt;
}

std::vector<int> RowsWithLongNames(std::span<const NumberedGrade> rows)
{
    std::vector<int> numbers;
    for (const NumberedGrade& row : rows) {
        // What goes out is the code page's bytes, one per character. A name
        // read from the instrument has 16, the last mostly padding: blanks
        // or zeros past the cut lose nothing the user wrote.
        const std::string name = TextToCp1251(row.Record.Name);
        // The search starts at the first character past the cut; a shorter name gives npos at
        // once. The view needs its length of 2, or it would end before the zero.
        if (name.find_first_not_of(std::string_view(" \0", 2), GradeNameLength) != std::string::npos)
            numbers.push_back(row.Number);
    }
    return numbers;
}

QString CutNamesQuestion(const std::vector<int>& rows)
{
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row));
    const QString lead = rows.size() == 1 ? QStringLiteral("Имя в строке %1 длиннее %2 знаков и будет обрезано.")
                                          : QStringLiteral("Имена в строках %1 длиннее %2 знаков и будут обрезаны.");
    return lead.arg(numbers.join(QStringLiteral(", "))).arg(GradeNameLength) + QStringLiteral(" Продолжить?");
}
