#pragma once
// The commands of vlagomer-cli; each returns the process's exit status.
#include "cli/CliCommand.h"

#include <string>

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1; // the instrument or the link failed
constexpr int ExitUsage = 2;

int ListPorts(const CliCommand& command);
int WatchReadings(const CliCommand& command);
int ReadGradeTable(const CliCommand& command);
int WriteGradeTable(const CliCommand& command);
int MakeProtocol(const CliCommand& command);

// "vlagomer-cli: <message>" on standard error; ExitFailure.
int Failure(const std::string& message);
