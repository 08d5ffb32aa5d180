// vlagomer-cli write: a grade list file into the instrument, under its access
// code, by the window's own upload.
#include "cli/Commands.h"

#include "cli/InstrumentSession.h"
#include "cli/ProgressBar.h"
#include "cli/TableRows.h"
#include "grades/GradeListFile.h"
#include "platform/NumberText.h"
#include "state/SharedState.h"

#include <QFile>

#include <iostream>

namespace {

// The first coefficient of the rows to send that is not a number, named; the
// upload would stop at its row. Empty when every one converts.
std::string UnconvertibleCoefficient(const TableRows& table)
{
    for (int row = 1; row <= TransferRowCount; ++row) {
        const GradeRecord record = table.Row(row);
        if (record.Name.isEmpty())
            continue;
        for (const auto& [column, text] : {std::pair{"A", record.A}, {"B", record.B}, {"C", record.C}}) {
            double value = 0;
            if (!TryStrToFloat(text.toStdString(), value))
                return "row " + std::to_string(row) + " (" + record.Name.toStdString() + "): coefficient " + column
                       + " '" + text.toStdString() + "' is not a number";
        }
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
    if (const std::string fault = UnconvertibleCoefficient(table); !fault.empty())
        return Failure(fault + ": nothing sent");

    GradeTransfer transfer(table);
    InstrumentSession session({[&] { transfer.UploadStep(); }, [&] { transfer.DownloadStep(); }});
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    ProgressBar progress;
    table.OnRowSent = [&](int sent, int staged) { progress.Show(sent, staged); };
    bool started = false;
    // The instrument tells its access code in its status frame: the upload
    // starts, or is refused, at the first one.
    session.OnStatus = [&](const StatusFields&) {
        if (started)
            return;
        started = true;
        if (SharedState.DeviceAccessCode != command.AccessCode) {
            session.Fail("access code " + std::to_string(command.AccessCode)
                         + " is not the instrument's: nothing sent");
            return;
        }
        const TransferStart start = transfer.StartUpload(QString::number(command.AccessCode));
        if (start.Result != TransferStart::Started)
            session.Fail(start.Message.toStdString() + ": nothing sent");
    };
    // Done once the end-of-upload frame is on the line.
    session.OnFrameWritten = [&] {
        if (started && !SharedState.UploadActive)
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
