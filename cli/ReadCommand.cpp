// vlagomer-cli read: the instrument's grade table into a grade list file, the
// same bytes the window saves.
#include "cli/Commands.h"

#include "cli/Console.h"
#include "cli/InstrumentSession.h"
#include "cli/ProgressBar.h"
#include "cli/TableRows.h"
#include "grades/GradeListFile.h"
#include "platform/Cp1251.h"

#include <QFile>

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

} // namespace

int ReadGradeTable(const CliCommand& command)
{
    TableRows table;
    InstrumentSession session;
    GradeTransfer transfer(table, session.Line(), session.Instrument());
    session.SetTransfer(transfer);
    if (const std::optional<std::string> error = session.Open(command.Port))
        return Failure(*error);

    ProgressBar progress;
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
    // A row the instrument does not answer ends the read: no file is written.
    table.OnCut = [&](const QString& text) { session.Fail(text.toStdString() + ": nothing written"); };
    const TransferStart start = transfer.StartDownload();
    if (start.Result != TransferStart::Started)
        return Failure(start.Message.toStdString());
    const std::optional<std::string> failure = session.Run(std::nullopt, "interrupted: the grade table was not read");
    progress.End();
    if (failure)
        return Failure(*failure);

    const std::vector<GradeRecord> rows = table.NamedRows();
    if (rows.empty())
        return Failure("the instrument holds no grades: nothing written");
    const EncodedGradeList encoded = EncodeGradeList(rows);
    if (command.File.empty() || command.File == "-") {
        const std::string bytes = StandardOutputIsTerminal() ? TerminalText(encoded.Bytes) : encoded.Bytes;
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()
            || std::fflush(stdout) != 0)
            return Failure("cannot write the grade table to standard output");
    } else {
        // Exactly the path given: /dev/stdout, a name without extension.
        SaveFileSafely(QFile::decodeName(QByteArray::fromStdString(command.File)), encoded.Bytes);
    }
    // Told as the window tells it; the table is written all the same.
    if (!encoded.SeparatorLines.empty()) {
        std::string lines;
        for (const std::size_t line : encoded.SeparatorLines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(line + 1);
        std::cerr << "vlagomer-cli: " << (encoded.SeparatorLines.size() == 1 ? "line " : "lines ") << lines
                  << ": ';' in the name written as ',' (it separates the fields)\n";
    }
    return ExitSuccess;
}
