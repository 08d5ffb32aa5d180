/*
 * Supplies the grade grid's caption and default texts, plus the length check and padding trim for
 * name editing, without touching the grid itself.
 */
#include "grades/GradeTable.h"

#include "protocol/CalibrationCommands.h"
#include "protocol/FrameConstants.h"

const GradeRowTexts& GradeTableHeader()
{
    static const GradeRowTexts header{QStringLiteral("Номер"), QStringLiteral("Место отбора"),
                                      QStringLiteral("Коэфф. А"), QStringLiteral("Коэфф. В"),
                                      QStringLiteral("Коэфф. С")};
    return header;
}

GradeRowTexts DefaultGradeRow(int row)
{
    // The empty name keeps an untouched row out of an upload, which stages named rows only.
    return {QString::number(row), QString(), QStringLiteral("1.000"), QStringLiteral("0.420"),
            QStringLiteral("0.500")};
}

bool TypedNameKeyFits(QChar key, qsizetype lengthWithKey)
{
    return key.category() == QChar::Other_Control || lengthWithKey <= GradeNameLength;
}

QString NameWithoutPadding(const QString& name)
{
    qsizetype length = name.size();
    // Testing the length first stops a blank or empty name at 0, before index -1 is read; "AB"
    // plus a blank and a zero goes from 4 to 2, and inner blanks stay.
    while (length > 0 && (name[length - 1] == QLatin1Char(' ') || name[length - 1] == QChar(0)))
        --length;
    return name.left(length);
}
