// What a support report tells, gathered from the link and the system.
#include "link/PortFailureReason.h"
#include "link/SupportReport.h"
#include "platform/ProgramVersion.h"

#include <QString>
#include <QSysInfo>
#include <QtGlobal>

SupportFacts GatherSupportFacts(const FrameHistory& history, std::string_view program)
{
    SupportFacts facts;
    facts.Program = VersionText(program);
    // The report puts this text inside lines of its own, which a trailing line break would split.
    if (!facts.Program.empty() && facts.Program.back() == '\n')
        facts.Program.pop_back();
    // The first Qt version is the one compiled against, the second the library loaded now; with a
    // shared Qt they can differ.
    facts.Build = BuildText() + ", Qt " QT_VERSION_STR " (" + QSysInfo::buildAbi().toStdString() + "), Qt " + qVersion()
                  + " at run time";
    facts.System = QSysInfo::prettyProductName().toStdString();
    facts.Kernel = (QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()).toStdString();
    facts.Cpu = QSysInfo::currentCpuArchitecture().toStdString();
    facts.Ports = DiscoverSerialDevices();
    facts.Opening = history.LastOpening();
    // Without a failed attempt and an error code there is nothing to explain; the reason stays
    // empty and OpeningText leaves its line out.
    if (facts.Opening.Tried && !facts.Opening.Ok && facts.Opening.Error != 0)
        facts.OpeningReason = PortFailureReason(facts.Opening.PortName, facts.Opening.Error);
    facts.Entries = history.Entries();
    facts.Made = std::chrono::system_clock::now();
    return facts;
}
