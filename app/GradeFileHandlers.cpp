// Saving the grade table to a grade list file and loading it back. Memo2 is
// these operations' scratch list: it holds the lines saved or loaded last.
#include "app/FileChoice.h"
#include "app/Unit1.h"
#include "app/WarningBox.h"
#include "grades/GradeListFile.h"
#include "grades/GradeTable.h"
#include "platform/Cp1251.h"

#include <QFileInfo>
#include <QLabel>

namespace {

// Which rows of the table had text that the code page cannot hold.
QString LossyRowsText(const std::vector<int>& rowNumbers, const std::vector<std::size_t>& lossyLines)
{
    QStringList rows;
    for (const std::size_t line : lossyLines)
        rows.append(QString::number(rowNumbers[line]));
    const QString lead = rows.size() == 1 ? QStringLiteral("Строка ") : QStringLiteral("Строки ");
    return lead + rows.join(QStringLiteral(", "))
           + QStringLiteral(": знаки, которых нет в кодировке Windows-1251, записаны в файл как \"?\".");
}

} // namespace

void TForm1::sbtSaveClick(QObject*)
{
    SaveGradeTable();
}

bool TForm1::SaveGradeTable()
{
    Memo2->clearLines();
    Label58->setText(QString());
    QStringList lines;
    std::vector<int> rowNumbers;
    for (int row = 1; row < GradeTableRows; ++row) {
        const GradeRecord record = GradeRow(row);
        if (!record.Name.isEmpty()) {
            lines.append(GradeListLine(record));
            rowNumbers.push_back(row);
        }
    }
    Memo2->setLines(lines);
    Label57->setText(QString::number(lines.size()));
    if (lines.isEmpty()) {
        ShowWarning(QStringLiteral("Список мест пуст"));
        return false;
    }

    const std::optional<QString> chosen = ChooseFile(SaveDialog1);
    if (!chosen)
        return false;
    const QString path = WithGradeListExtension(*chosen);
    if (QFileInfo::exists(path) && !AskWarning(QStringLiteral("Файл существует. Переписать?")))
        return false;
    const EncodedGradeList encoded = EncodeGradeListLines(lines);
    SaveFileSafely(path, encoded.Bytes);
    gradeTableUnsaved_ = false;
    if (!encoded.LossyLines.empty())
        ShowWarning(LossyRowsText(rowNumbers, encoded.LossyLines));
    return true;
}

bool TForm1::MayCloseWithGradeTable()
{
    if (!gradeTableUnsaved_)
        return true;
    switch (AskWarningOrCancel(QStringLiteral("Сохранить изменения в таблице сортов?"))) {
    case WarningAnswer::Yes:
        return SaveGradeTable();
    case WarningAnswer::No:
        return true;
    case WarningAnswer::Cancel:
        break;
    }
    return false;
}

// A cancelled dialog or a file that cannot be read leaves the table and the
// scratch list as they were.
void TForm1::sbtInputClick(QObject*)
{
    Label58->setText(QString());
    const std::optional<QString> chosen = ChooseFile(OpenDialog1);
    if (!chosen)
        return;
    const std::string bytes = ReadGradeListFileBytes(*chosen);
    const std::vector<std::string_view> lines = SplitGradeListLines(bytes);
    QStringList scratch;
    for (const std::string_view line : lines)
        scratch.append(Cp1251ToText(line));
    Memo2->setLines(scratch);
    ResetGradeTable();
    for (std::size_t i = 0; i < lines.size(); ++i)
        SetGradeRow(static_cast<int>(i) + 1, DecodeGradeListRow(lines[i]));
    gradeTableUnsaved_ = false;
}
