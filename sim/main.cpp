// vlagomer-sim: the moisture meter at the far end of a serial line.
#include "sim/Instrument.h"
#include "sim/PublishedLink.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"
#include "sim/StartingState.h"
#include "sim/TableFile.h"
#include "sim/Terminal.h"
#include "platform/ProgramVersion.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <signal.h>
#include <string_view>
#include <vector>

namespace {

// Written by the signal handler and read by Simulator::Run, so it has the one integer type that
// the language lets a handler store to, and volatile makes the loop read it afresh.
volatile std::sig_atomic_t StopSignal = 0;

// Signal numbers are above zero, so the number itself serves as the stop mark.
extern "C" void OnStopSignal(int signal)
{
    StopSignal = signal;
}

// The stop signals stay blocked except while the loop waits, so one that
// arrives between two waits is taken at the next wait and never lost.
sigset_t CatchStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    sigset_t waitMask;
    // waitMask receives the mask from before the block. The stop signals are then taken out of it,
    // so they get through during a wait even if the parent process had them blocked.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigdelset(&waitMask, signal);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    // A write to a pipe whose reader has gone then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return waitMask;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const sim::ParsedCommandLine commandLine = sim::ParseCommandLine(arguments);
    if (commandLine.HelpWanted) {
        std::cout << sim::UsageText();
        return 0;
    }
    if (commandLine.VersionWanted) {
        std::cout << VersionText("vlagomer-sim");
        return 0;
    }
    if (!commandLine.Options) {
        std::cerr << "vlagomer-sim: " << commandLine.Error << "\nTry 'vlagomer-sim --help'.\n";
        return 2;
    }
    // A copy, because the table read below is put into it. The simulator keeps a reference to it,
    // so it has to outlive the run.
    sim::SimOptions options = *commandLine.Options;
    // Done before the terminal and link exist, so a stop signal during the setup stays pending
    // until Run waits, and the exit goes through the destructors.
    const sigset_t waitMask = CatchStopSignals();

    try {
        if (!options.TablePath.empty()) {
            sim::TableFileRows table = sim::ReadTableFile(options.TablePath);
            if (table.Dropped > 0)
                std::cerr << "vlagomer-sim: " << table.Dropped << " row(s) after the first "
                          << sim::MaxGradeRows << " of " << options.TablePath << " left out\n";
            options.Start.Table = std::move(table.Rows);
        }
        sim::Terminal terminal = options.Device.empty() ? sim::OpenPseudoTerminal()
                                                        : sim::OpenSerialDevice(options.Device);
        // Declared after terminal and therefore destroyed before it.
        std::optional<sim::PublishedLink> link;
        if (!options.Link.empty())
            link.emplace(options.Link, terminal.Path);
        // endl flushes, which matters when the output is a pipe: a parent process waits for this
        // line to learn the path.
        std::cout << terminal.Path << std::endl;

        sim::Instrument instrument(sim::MakeStartingState(options.Start));
        // value_or evaluates its argument first, so random_device is asked even when a seed was
        // given.
        const std::uint32_t seed = options.Seed.value_or(std::random_device{}());
        sim::Simulator simulator(terminal.Line.Get(), instrument, options, seed,
                                 options.Verbose ? &std::cerr : nullptr);
        switch (simulator.Run(StopSignal, waitMask)) {
        case sim::Ending::Stopped:
            return 0;
        case sim::Ending::HungUp:
            link.reset(); // gone before the line, so nobody reopens a dead terminal
            terminal = {};
            std::cerr << "vlagomer-sim: hung up\n";
            return 0;
        case sim::Ending::LineLost:
            std::cerr << "vlagomer-sim: " << terminal.Path << " has gone away\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "vlagomer-sim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
