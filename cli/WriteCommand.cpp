// vlagomer-cli write: a grade list file into the instrument, under its access
// code, by the window's own upload.
#include "cli/Commands.h"

#include "cli/CommandLine.h"
#include "cli/InstrumentSession.h"
#include "cli/Messages.h"
#include "cli/ProgressBar.h"
#include "cli/TableRows.h"
#include "grades/GradeListFile.h"
#include "protocol/ValueRanges.h"
#include "protocol/FrameConstants.h"

#include <algorithm>
#include <iostream>

namespace {

// Each row keeps its number in the table, so a nameless row leaves a gap: names in rows 1 and 3
// give the numbers 1 and 3, not 1 and 2.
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
std::string Unsendable(const std::vector<NumberedGrade>& rows, bool cutNames, const Messages& say)
{
    if (const std::optional<CoefficientFault> fault = FirstUnsendableCoefficient(rows)) {
        // fault->Row is a table row number, not an index into rows, so the row is looked up by its
        // Number. The lookup relies on the fault coming from these same rows.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const NumberedGrade& named) { return named.Number == fault->Row; });
        const std::string number = std::to_string(fault->Row);
        const std::string name = row->Record.Name.toStdString();
        // Column counts from 0: column 2 is 'C'.
        const std::string column(1, "ABC"[fault->Column]);
        const std::string text = fault->Text.toStdString();
        if (fault->NotANumber)
            return say(Message::CoefficientNotANumber, {number, name, column, text});
        return say(Message::CoefficientOutOfRange, {number, name, column, text, LowestText(ValueKind::Coefficient),
                                                    HighestText(ValueKind::Coefficient)});
    }
    if (const std::vector<int> longNames = RowsWithLongNames(rows); !longNames.empty() && !cutNames) {
        std::string numbers;
        for (const int row : longNames)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(row);
        return say(longNames.size() == 1 ? Message::NameTooLong : Message::NamesTooLong,
                   {numbers, std::to_string(GradeNameLength)});
    }
    return {};
}

} // namespace

int WriteGradeTable(const CliCommand& command)
{
    const Messages say(command.Language);
    std::vector<GradeRecord> records;
    try {
        records = LoadGradeList(PathArgument(command.File));
    } catch (const GradeFileError& error) {
        return Failure(say.FileFailure(Message::CannotReadFile, command.File, error.SystemError()));
    }
    TableRows table(records);
    if (table.NamedRows().empty())
        return Failure(say(Message::NoNamedRow, {command.File, std::to_string(TransferRowCount)}));
    if (const std::string fault = Unsendable(RowsToSend(table), command.CutNames, say); !fault.empty())
        return Failure(say(Message::NothingSent, {fault}));

    InstrumentSession session(command.Language);
    GradeTransfer transfer(table, session.Line(), session.Instrument());
    session.SetTransfer(transfer);
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    ProgressBar progress(command.Language);
    table.OnRowSent = [&](int sent, int staged) { progress.Show(sent, staged); };
    bool started = false;
    const auto cut = [&](const std::string& reason) {
        return say(Message::WriteCut,
                   {reason, std::to_string(table.SentCount()), std::to_string(table.StagedCount())});
    };
    // The instrument tells its access code in its status frame: the upload
    // starts, or is refused, at the first one.
    session.OnStatus = [&](StatusBytes) {
        if (started)
            return;
        started = true;
        if (session.Instrument().AccessCode != command.AccessCode) {
            session.Fail(say(Message::WrongAccessCode, {std::to_string(command.AccessCode)}));
            return;
        }
        const TransferStart start = transfer.StartUpload(QString::number(command.AccessCode),
                                                         [&](const QString&) { return command.CutNames; });
        if (start.Result != TransferStart::Started) {
            session.Fail(say(Message::NothingSent, {start.Message.toStdString()}));
            return;
        }
        // From the first row on, a failure leaves the instrument's table part
        // old, part new: it is told with the rows that went.
        session.DescribeLinkFailure = cut;
    };
    // The upload stops on its own only when the instrument reports another
    // access code than the one given.
    table.OnCut = [&](const QString& text) {
        const std::int32_t reported = session.Instrument().AccessCode;
        session.Fail(cut(reported != command.AccessCode
                             ? say(Message::AccessCodeChanged, {std::to_string(reported)})
                             : text.toStdString()));
    };
    // Done once the end-of-upload frame has left the port.
    session.OnFrameWritten = [&] {
        if (started && !transfer.Uploading())
            session.Finish();
    };
    const std::optional<std::string> failure =
        session.Run(std::nullopt, say(Message::WriteInterrupted));
    progress.End();
    if (failure)
        return Failure(*failure);
    std::cout << say(Message::GradesWritten, {std::to_string(table.StagedCount())}) << '\n';
    return ExitSuccess;
}
