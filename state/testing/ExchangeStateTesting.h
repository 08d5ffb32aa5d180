#pragma once
// The exchange fields of the shared state as at program start, for tests that
// run the exchange one after another in one process.
#include "state/SharedState.h"

inline void ResetExchangeState()
{
    SharedState.PollPhase = 0;
    SharedState.LinkCounter = 5;
    SharedState.CommandPending = 0;
    SharedState.UploadActive = 0;
    SharedState.DownloadActive = 0;
    SharedState.RowCounter = 0;
    SharedState.ExpectedReplyLength = 32;
    SharedState.StatusFrameDecoded = 0;
    SharedState.DeviceAccessCode = 0;
    SharedState.OpeningSequence = SharedState.FrameSequence;
    SharedState.RxLength = 0;
    SharedState.RxSequence = 0;
}
