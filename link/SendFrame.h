#pragma once
// The one way a frame goes to the instrument.
#include <cstdint>

// User-interface thread only. Copies count bytes (1 to 255) of source into
// TxBuffer, drops the port's unsent output and unread input, and starts a
// send worker with its own copy; returns at once. The outcome shows later in
// ShowSendResult; on a port known to be gone no worker is started and the
// failure is shown before this returns. The frame takes the next number of
// SharedState.FrameSequence, returned; its answer is ExpectedReplyLength
// bytes, as the caller set it.
std::uint64_t SendFrame(const std::uint8_t* source, int count);
