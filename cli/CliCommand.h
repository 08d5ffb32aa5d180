#pragma once
// The command line of vlagomer-cli: one command, its port and its options.
#include "cli/MessageLanguage.h"
#include "record/RecordCsv.h"
#include "record/SampleComparison.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class CliAction { Ports, Read, Write, Watch, Report };

struct CliCommand {
    CliAction Action = CliAction::Ports;
    MessageLanguage Language = MessageLanguage::Russian; // of what the command tells the user
    std::string Port;
    std::string File;    // read, report: -o FILE, exactly that path (empty or "-": standard output); write: the grade list to send
    int AccessCode = 0;  // write: --code N
    bool CutNames = false; // write: --cut-names, names longer than a row carries are sent cut
    std::string CsvFile; // watch: --csv FILE ("-": standard output)
    std::optional<double> Seconds; // watch: --seconds N; without it, until interrupted
    bool LocalTime = false;  // watch: --local-time, times in local time with its offset rather than UTC
    std::optional<CsvDialect> Dialect; // watch: --csv-dialect; without it, the CSV of earlier versions
    std::string Root = "/"; // ports: --root DIR, the folder that holds dev/ and sys/
    std::string Record;  // report: the record's journal file
    // report: --process VALUE, once for each sample in the record's order,
    // as given ("-": none for that sample; ',' or '.' in a number)
    std::vector<std::string> ProcessReadings;
    std::string PermittedError; // report: --tolerance VALUE, as given
    SettledSample Settled;      // report: --min-readings N, --max-sd VALUE
    std::string ReportFile; // any command: --report FILE, the support report written as it ends
};

struct ParsedCli {
    std::optional<CliCommand> Command; // set when there is work to do
    std::string Help;                  // set when help was asked for: print it, succeed
    bool VersionWanted = false;        // print the version, succeed
    std::string Error;                 // set on bad usage: one line, naming the fault
};

// The arguments after the program name. Options take "--name value" or
// "--name=value"; "-o FILE" for read. Help and errors are in `language`.
ParsedCli ParseCli(std::span<const std::string_view> arguments, MessageLanguage language);
