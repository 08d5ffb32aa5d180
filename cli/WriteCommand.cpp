// vlagomer-cli write: a grade list file into the instrument, under its access
// code, by the window's own upload.
#include "cli/Commands.h"

#include "cli/InstrumentSession.h"
#include "cli/ProgressBar.h"
#include "cli/TableRows.h"
#include "grades/GradeListFile.h"
#include "protocol/ValueRanges.h"
#include "protocol/FrameConstants.h"

#include <QFile>

#include <algorithm>
#include <iostream>

namespace {

std::vector<NumberedGrade> RowsToSend(const TableRows& table)
{
    std::vector<NumberedGrade> rows;
    for (int row = 1; row <= TransferRowCount; ++row) {
        if (GradeRecord record = table.Row(row); !record.Name.isEmpty())
            rows.push_back({row, std::move(record)});
    }
    return rows;
}

// Why the rows cannot go into the instrument as they stand, before the port
// is opened; empty when they can.
std::string Unsendable(const std::vector<NumberedGrade>& rows, bool cutNames)
{
    if (const std::optional<CoefficientFault> fault = FirstUnsendableCoefficient(rows)) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const NumberedGrade& named) { return named.Number == fault->Row; });
        const std::string where = "row " + std::to_string(fault->Row) + " (" + row->Record.Name.toStdString()
                                  + "): coefficient " + "ABC"[fault->Column] + " '" + fault->Text.toStdString() + "'";
        if (fault->NotANumber)
            return where + " is not a number";
        return where + " is outside " + LowestText(ValueKind::Coefficient) + " to "
               + HighestText(ValueKind::Coefficient);
    }
    if (const std::vector<int> longNames = RowsWithLongNames(rows); !longNames.empty() && !cutNames) {
        std::string numbers;
        for (const int row : longNames)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(row);
        const bool one = longNames.size() == 1;
        return (one ? "the name of row " : "the names of rows ") + numbers + (one ? " is" : " are") + " longer than "
               + std::to_string(GradeNameLength) + " characters (--cut-names sends them cut)";
    }
    return {};
}

} // namespace

int WriteGradeTable(const CliCommand& command)
{
    TableRows table(LoadGradeList(QFile::decodeName(QByteArray::fromStdString(command.File))));
    if (table.NamedRows().empty())
        return Failure(command.File + " has no named row among rows 1 to " + std::to_string(TransferRowCount)
                       + ": nothing to send");
    if (const std::string fault = Unsendable(RowsToSend(table), command.CutNames); !fault.empty())
        return Failure(fault + ": nothing sent");

    InstrumentSession session;
    GradeTransfer transfer(table, session.Line(), session.Instrument());
    session.SetTransfer(transfer);
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    ProgressBar progress;
    table.OnRowSent = [&](int sent, int staged) { progress.Show(sent, staged); };
    bool started = false;
    // The instrument tells its access code in its status frame: the upload
    // starts, or is refused, at the first one.
    session.OnStatus = [&](StatusBytes) {
        if (started)
            return;
        started = true;
        if (session.Instrument().AccessCode != command.AccessCode) {
            session.Fail("access code " + std::to_string(command.AccessCode)
                         + " is not the instrument's: nothing sent");
            return;
        }
        const TransferStart start = transfer.StartUpload(QString::number(command.AccessCode),
                                                         [&](const QString&) { return command.CutNames; });
        if (start.Result != TransferStart::Started)
            session.Fail(start.Message.toStdString() + ": nothing sent");
    };
    // Done once the end-of-upload frame is on the line.
    session.OnFrameWritten = [&] {
        if (started && !transfer.Uploading())
            session.Finish();
    };
    const std::optional<std::string> failure =
        session.Run(std::nullopt, "interrupted: the instrument's grade table may be incomplete");
    progress.End();
    if (failure)
        return Failure(*failure);
    std::cout << table.StagedCount() << " grades written into the instrument\n";
    return ExitSuccess;
}
