// vlagomer-cli read: the instrument's grade table into a grade list file, the
// same bytes the window saves.
#include "cli/Commands.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/InstrumentSession.h"
#include "cli/Messages.h"
#include "cli/ProgressBar.h"
#include "cli/TableRows.h"
#include "grades/GradeListFile.h"
#include "platform/Cp1251.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

// A terminal shows text in its own encoding, UTF-8 (a Windows console is
// switched to it at start), with its own line ends; files and pipes get the
// grade list file's bytes.
std::string TerminalText(const std::string& fileBytes)
{
    QString text = Cp1251ToText(fileBytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.toStdString();
}

// Rows past the last one the read takes before it gives up.
constexpr int LastRowRepeats = 3;

} // namespace

int ReadGradeTable(const CliCommand& command)
{
    const Messages say(command.Language);
    TableRows table;
    InstrumentSession session(command.Language);
    GradeTransfer transfer(table, session.Line(), session.Instrument());
    session.SetTransfer(transfer);
    // Told before the table is read, not after.
    const bool toFile = !command.File.empty() && command.File != "-";
    try {
        if (toFile)
            CheckFileCreatable(PathArgument(command.File));
    } catch (const GradeFileError& error) {
        return Failure(say.FileFailure(Message::CannotCreateFile, command.File, error.SystemError()));
    }
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    ProgressBar progress(command.Language);
    int stored = 0; // as the latest status frame tells; 0 until one has come
    session.OnStatus = [&](StatusBytes frame) {
        stored = std::min(static_cast<int>(ReadingValue(frame, Reading::GradeCount)), TransferRowCount);
    };
    session.OnGradeReply = [&](std::span<const std::uint8_t, GradeReplyLength> reply, std::uint64_t sequence) {
        transfer.HandleGradeReply(reply, sequence);
        if (!transfer.Downloading()) {
            session.Finish();
            return;
        }
        progress.Show(transfer.RowCounter(), std::max(stored, transfer.RowCounter()));
    };
    // An instrument holding more rows answers the request for the last row
    // with a row each time: the window asks on until its user stops it, the
    // command line gives up.
    int lastRowFills = 0;
    table.OnRowFilled = [&](int row) {
        if (row == TransferRowCount && ++lastRowFills > LastRowRepeats)
            session.Fail(say(Message::NothingWritten, {say(Message::MoreRowsThanRead, {std::to_string(row)})}));
    };
    // A row the instrument does not answer ends the read: no file is written.
    table.OnCut = [&](const QString& text) { session.Fail(say(Message::NothingWritten, {text.toStdString()})); };
    const TransferStart start = transfer.StartDownload();
    if (start.Result != TransferStart::Started)
        return Failure(start.Message.toStdString());
    const std::optional<std::string> failure = session.Run(std::nullopt, say(Message::ReadInterrupted));
    progress.End();
    if (failure)
        return Failure(*failure);

    const std::vector<GradeRecord> rows = table.NamedRows();
    if (rows.empty())
        return Failure(say(Message::NoGradesInInstrument));
    const EncodedGradeList encoded = EncodeGradeList(rows);
    if (!toFile) {
        const std::string bytes = StandardOutputIsTerminal() ? TerminalText(encoded.Bytes) : encoded.Bytes;
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()
            || std::fflush(stdout) != 0)
            return Failure(say(Message::CannotWriteTableToStandardOutput));
    } else {
        // Exactly the path given: /dev/stdout, a name without extension.
        try {
            SaveFileSafely(PathArgument(command.File), encoded.Bytes);
        } catch (const GradeFileError& error) {
            return Failure(say.FileFailure(Message::CannotCreateFile, command.File, error.SystemError()));
        }
    }
    // Told as the window tells it; the table is written all the same.
    if (!encoded.SeparatorLines.empty()) {
        std::string lines;
        for (const std::size_t line : encoded.SeparatorLines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(line + 1);
        const bool one = encoded.SeparatorLines.size() == 1;
        std::cerr << "vlagomer-cli: " << say(one ? Message::SeparatorInLine : Message::SeparatorInLines, {lines})
                  << '\n';
    }
    return ExitSuccess;
}
