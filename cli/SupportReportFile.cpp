/*
 * Keeps the frame history of the latest session in one process-wide slot, from which the support
 * report is written once the command has ended, and turns file errors into messages for the user.
 */
#include "cli/SupportReportFile.h"

#include "cli/CommandLine.h"
#include "grades/GradeListFile.h"
#include "link/SupportReport.h"

namespace {

// The history of the session that ended last; empty before any.
std::shared_ptr<const FrameHistory>& KeptHistory()
{
    // Starts as an empty history rather than a null pointer, because WriteSupportReport
    // dereferences it even when no session has replaced it.
    static std::shared_ptr<const FrameHistory> history = std::make_shared<FrameHistory>();
    return history;
}

} // namespace

void KeepSessionHistory(std::shared_ptr<const FrameHistory> history)
{
    KeptHistory() = std::move(history);
}

std::optional<std::string> CheckReportCreatable(const std::string& path, const Messages& say)
{
    try {
        CheckFileCreatable(PathArgument(path));
    } catch (const GradeFileError& error) {
        return say.FileFailure(Message::CannotWriteSupportReport, path, error.SystemError());
    }
    return std::nullopt;
}

std::optional<std::string> WriteSupportReport(const std::string& path, const Messages& say)
{
    try {
        SaveFileSafely(PathArgument(path), SupportReportText(GatherSupportFacts(*KeptHistory(), "vlagomer-cli")));
    } catch (const GradeFileError& error) {
        return say.FileFailure(Message::CannotWriteSupportReport, path, error.SystemError());
    }
    return std::nullopt;
}
