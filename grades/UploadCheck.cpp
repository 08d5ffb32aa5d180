/*
 * Judges coefficient texts through one shared check, from which both the full fault list and its
 * first entry are built. Names are measured separately, in code page bytes, and yield row numbers
 * that the question text joins.
 */
#include "grades/UploadCheck.h"

#include "platform/Cp1251.h"
#include "platform/NumberText.h"
#include "protocol/ValueRanges.h"
#include "protocol/FrameConstants.h"

#include <QStringList>

#include <string>
#include <string_view>

CoefficientCheck CheckCoefficient(const QString& text)
{
    double value = 0;
    // Parsing comes first, so the range is tested only on a value that was really read.
    if (!TryStrToFloat(text.toStdString(), value))
        return CoefficientCheck::NotANumber;
    return InRange(ValueKind::Coefficient, value) ? CoefficientCheck::Sendable : CoefficientCheck::OutOfRange;
}

std::vector<CoefficientFault> UnsendableCoefficients(std::span<const NumberedGrade> rows)
{
    std::vector<CoefficientFault> faults;
    for (const NumberedGrade& row : rows) {
        // The order of this array defines Column: 0 is A, 1 is B, 2 is C.
        const QString* const texts[] = {&row.Record.A, &row.Record.B, &row.Record.C};
        for (int column = 0; column < 3; ++column) {
            if (const CoefficientCheck check = CheckCoefficient(*texts[column]); check != CoefficientCheck::Sendable)
                faults.push_back({row.Number, column, *texts[column], check == CoefficientCheck::NotANumber});
        }
    }
    return faults;
}

std::optional<CoefficientFault> FirstUnsendableCoefficient(std::span<const NumberedGrade> rows)
{
    const std::vector<CoefficientFault> faults = UnsendableCoefficients(rows);
    if (faults.empty())
        return std::nullopt;
    return faults.front();
}

std::vector<int> RowsWithLongNames(std::span<const NumberedGrade> rows)
{
    std::vector<int> numbers;
    for (const NumberedGrade& row : rows) {
        // What goes out is the code page's bytes, one per character. A name
        // read from the instrument has 16, the last mostly padding: blanks
        // or zeros past the cut lose nothing the user wrote.
        const std::string name = TextToCp1251(row.Record.Name);
        // The search starts at index GradeNameLength, so with 15 a sixteenth character that is
        // neither blank nor zero reports the row. A shorter name gives npos. The explicit length 2
        // keeps the zero byte in the set.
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
    // The joined numbers hold only digits and commas, so the second arg still finds %2 untouched.
    return lead.arg(numbers.join(QStringLiteral(", "))).arg(GradeNameLength) + QStringLiteral(" Продолжить?");
}
