#pragma once
// What the instrument of the current opening has told in its status frames
// that other features act on. An opening starts knowing nothing.
#include <cstdint>

struct InstrumentStatus {
    // The access code 0 is also one the instrument may report, so whether a
    // status frame has come is kept apart.
    bool Reported = false;
    std::int32_t AccessCode = 0;
    // The number of grades it says it stores (byte 13 plus one: an empty
    // table says 1 too); 0 until told.
    int GradeCount = 0;

    void Report(std::int32_t accessCode)
    {
        AccessCode = accessCode;
        Reported = true;
    }
    void Forget() { *this = {}; }
};
