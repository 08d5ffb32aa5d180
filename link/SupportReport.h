#pragma once
// The report a user sends to support when the link fails in their hands:
// the program and its build, the system, the serial ports, the port's last
// opening and what went over the line lately. Plain text in UTF-8, Russian
// headings with the technical terms as they are (COM, 8N1, errno, hex), one
// fixed form whatever the user's language, so that support reads every
// report alike.
#include "link/FrameHistory.h"
#include "link/PortDiscovery.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct SupportFacts {
    std::string Program;   // "vlagomer 0.1.0"
    std::string Build;     // compiler, build type, toolkit
    std::string System;    // "Debian GNU/Linux 12 (bookworm)", "Windows 10 Version 22H2"
    std::string Kernel;    // "linux 6.1.0-18-amd64", "winnt 10.0.19045"
    std::string Cpu;       // "x86_64"
    std::vector<SerialDevice> Ports;
    OpeningRecord Opening;
    std::string OpeningReason; // why it failed, as the program tells the user
    std::vector<HistoryEntry> Entries; // oldest first
    std::chrono::system_clock::time_point Made;
};

std::string SupportReportText(const SupportFacts& facts);

// What is known now, from the link's history and the system; `program`
// names the executable ("vlagomer", "vlagomer-cli").
SupportFacts GatherSupportFacts(const FrameHistory& history, std::string_view program);
