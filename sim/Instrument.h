#pragma once
// The simulated instrument: takes whole frames from the program, applies
// them to its state and answers as the real one does.
#include "sim/InstrumentState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

class Instrument {
public:
    explicit Instrument(InstrumentState initial);

    // One whole frame (code first). Returns the reply: a status frame after a
    // poll or a command, a grade reply after a row request, nothing after a
    // grade row, an end of upload or a frame the instrument does not know.
    std::vector<std::uint8_t> HandleFrame(std::span<const std::uint8_t> frame);

    InstrumentState& State() { return state_; }
    const InstrumentState& State() const { return state_; }

private:
    void ApplyCommand(std::uint8_t code, std::span<const std::uint8_t> frame);
    void TakeUploadedRow(std::span<const std::uint8_t> frame);
    void FinishUpload(std::size_t rowCount);

    InstrumentState state_;
    // Rows of an upload in progress; they replace the table at its end frame.
    std::array<std::optional<GradeRow>, MaxGradeRows> upload_;
};

} // namespace sim
