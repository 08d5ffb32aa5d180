#include "sim/Instrument.h"

#include "sim/InstrumentFrames.h"

#include <algorithm>

namespace sim {

Instrument::Instrument(InstrumentState initial)
    : state_(std::move(initial))
{
}

std::vector<std::uint8_t> Instrument::HandleFrame(std::span<const std::uint8_t> frame)
{
    if (frame.empty() || frame.size() != FrameLength(frame[0]))
        return {};
    const std::uint8_t code = frame[0];
    switch (code) {
    case CodeGradeRow:
        TakeUploadedRow(frame);
        return {};
    case CodeGradeEnd:
        FinishUpload(frame[1]);
        return {};
    case CodeGradeRead: {
        const std::size_t index = frame[1];
        const GradeReply reply = index < state_.Grades.size() ? BuildGradeReply(state_.Grades[index])
                                                              : BuildGradeEndMarker();
        return {reply.begin(), reply.end()};
    }
    default:
        ApplyCommand(code, frame);
        const StatusFrame status = BuildStatusFrame(state_);
        return {status.begin(), status.end()};
    }
}

// Each command takes only the slots that carry its own quantities; the fixed
// fillers in the other slots leave the state alone. Written apart from the
// program's table of commands on purpose: it is the tests' second opinion on it.
void Instrument::ApplyCommand(std::uint8_t code, std::span<const std::uint8_t> frame)
{
    const CommandSlots slots = DecodeCommandSlots(frame.first<CommandFrameBytes>());
    switch (code) {
    case CodeSetAll:
        state_.A = slots[0];
        state_.B = slots[1];
        state_.C = slots[2];
        state_.Kt = slots[3];
        state_.Wmax = slots[4];
        state_.Ub = slots[5];
        break;
    case CodeSetA:
        state_.A = slots[0];
        break;
    case CodeSetZero:
        state_.Dt = slots[7];
        state_.U1_Z = slots[8];
        state_.U2_Z = slots[9];
        break;
    case CodeSetIdent:
        // The fourth value is the access code the instrument then reports.
        state_.SerialNumber = slots[0];
        state_.Month = slots[1];
        state_.Year = slots[2];
        state_.K = slots[3];
        break;
    case CodeClearTable:
        state_.Grades.clear();
        state_.GradeNumber = 0;
        break;
    default: // a poll changes nothing
        break;
    }
}

void Instrument::TakeUploadedRow(std::span<const std::uint8_t> frame)
{
    const UploadedRow uploaded = DecodeGradeRow(frame.first<GradeRowFrameBytes>());
    if (uploaded.Index >= MaxGradeRows)
        return;
    GradeRow row;
    row.Name.fill(' ');
    std::copy(uploaded.Name.begin(), uploaded.Name.end(), row.Name.begin());
    row.A = uploaded.A;
    row.B = uploaded.B;
    row.C = uploaded.C;
    upload_[uploaded.Index] = row;
}

// A row that never arrived is stored blank rather than shifting the rows
// after it out of their places.
void Instrument::FinishUpload(std::size_t rowCount)
{
    rowCount = std::min(rowCount, MaxGradeRows);
    std::vector<GradeRow> grades(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        if (upload_[i]) {
            grades[i] = *upload_[i];
        } else {
            grades[i].Name.fill(' ');
        }
    }
    state_.Grades = std::move(grades);
    upload_ = {};
    if (state_.GradeNumber >= std::max<std::size_t>(state_.Grades.size(), 1))
        state_.GradeNumber = 0;
}

} // namespace sim
