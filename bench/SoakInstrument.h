#pragma once
// The instrument of the soak: the simulator's instrument on the far end of a
// pseudo-terminal, served by a thread of its own, whose reply faults can be
// switched while it runs and which can be unplugged and plugged in again
// under the same name (a symbolic link the program opens). Every status
// reply carries its own number in N3, so that the window's hidden N3 field
// tells which reply it has shown.
#include "sim/Instrument.h"
#include "sim/ReplyPlan.h"
#include "sim/Terminal.h"
#include "platform/serial/FileDescriptor.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

class SoakInstrument {
public:
    struct SentReply {
        std::uint16_t Number;
        bool Quiet; // sent while no fault was switched on
    };

    // Replies are numbered 1 to this and then from 1 again.
    static constexpr std::uint16_t NumberCycle = 30000;

    SoakInstrument(std::string linkPath, std::uint32_t seed);
    ~SoakInstrument();
    SoakInstrument(const SoakInstrument&) = delete;
    SoakInstrument& operator=(const SoakInstrument&) = delete;

    // A new pseudo-terminal appears under the link and is served.
    void Plug();
    // Serving stops and the line closes: the program's side hangs up.
    void Unplug();

    // Faults for the replies planned from now on; quiet marks them as
    // replies the program must show.
    void SetFaults(const sim::ReplyFaults& faults, bool quiet);

    std::uint64_t PollsReceived() const { return polls_.load(); }
    // The replies whose last byte has been written since the last call.
    std::vector<SentReply> TakeSent();

private:
    void Serve(int line, int stop);

    const std::string linkPath_;
    sim::Instrument instrument_;
    std::mt19937 random_;
    sim::Terminal terminal_;
    serial::FileDescriptor stopReceiver_, stopSender_;
    std::thread thread_;
    std::uint16_t number_ = 0;
    std::atomic<std::uint64_t> polls_{0};

    std::mutex mutex_; // guards what follows
    sim::ReplyFaults faults_;
    bool quiet_ = true;
    std::vector<SentReply> sent_;
};
