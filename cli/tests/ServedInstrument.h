#pragma once
// The simulator's instrument on the far end of a pseudo-terminal, served by a
// thread of the test, for what vlagomer-sim has no option for: a test's rule
// sees each frame first and may change the instrument, let it fall silent or
// unplug it.
#include "sim/Instrument.h"
#include "sim/Terminal.h"
#include "platform/serial/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

class ServedInstrument {
public:
    enum class Then { Answer, FallSilent, Unplug };
    // Runs on the serving thread before the instrument takes the frame.
    using FrameRule = std::function<Then(std::span<const std::uint8_t> frame, sim::InstrumentState& state)>;

    ServedInstrument(sim::InstrumentState state, FrameRule rule);
    ~ServedInstrument();
    ServedInstrument(const ServedInstrument&) = delete;
    ServedInstrument& operator=(const ServedInstrument&) = delete;

    const std::string& Path() const { return path_; }

private:
    void Serve();

    sim::Instrument instrument_;
    FrameRule rule_;
    sim::Terminal terminal_;
    std::string path_;
    serial::FileDescriptor stopReceiver_, stopSender_;
    std::thread thread_;
};
