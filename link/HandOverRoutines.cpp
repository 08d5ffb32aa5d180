/*
 * Copies a worker's reply into SharedState, cut to RxBufferSize, and runs the installed handler on
 * it.
 */
#include "link/HandOverRoutines.h"

#include "state/SharedState.h"

#include <algorithm>

LinkHandOverRoutines LinkHandOvers;

void HandReplyOver(const ReceivedReply& reply)
{
    // An equal number is old too: after an opening at 7, replies from 8 on pass.
    if (reply.Sequence <= SharedState.OpeningSequence || !LinkHandOvers.HandleReply)
        return;
    SharedState.RxBuffer.fill(0);
    const std::size_t length = std::min<std::size_t>(reply.Bytes.size(), RxBufferSize);
    std::copy_n(reply.Bytes.begin(), length, SharedState.RxBuffer.begin());
    SharedState.RxLength = static_cast<std::uint32_t>(length);
    SharedState.RxSequence = reply.Sequence;
    LinkHandOvers.HandleReply();
}
