#pragma once
// --report FILE: the support report, written when the command ends however
// it ends. Each instrument session leaves its link's history here as it
// ends; a command that opened no port reports the system and its ports.
#include "cli/Messages.h"
#include "link/FrameHistory.h"

#include <memory>
#include <optional>
#include <string>

void KeepSessionHistory(std::shared_ptr<const FrameHistory> history);

// Told before the command runs, as a grade list file is: nothing is
// written. The failure's message, or nothing.
std::optional<std::string> CheckReportCreatable(const std::string& path, const Messages& say);

// The report from the history kept last into exactly `path`, saved as a
// grade list file is. The failure's message, or nothing.
std::optional<std::string> WriteSupportReport(const std::string& path, const Messages& say);
