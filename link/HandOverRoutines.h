#pragma once
// What the serial workers run on the user-interface thread: HandleReply once a
// reply has been read, ShowSendResult once a write has ended. The window
// installs its own before the port is first opened; they are read and run on
// the user-interface thread only.
#include "link/ReplyWindow.h"

#include <functional>

struct LinkHandOverRoutines {
    std::function<void()> HandleReply;
    std::function<void()> ShowSendResult;
};

extern LinkHandOverRoutines LinkHandOvers;

// On the user-interface thread: a reply a worker took off the line goes into
// RxBuffer and to HandleReply, unless it answers a frame sent before the port
// was last opened.
void HandReplyOver(const ReceivedReply& reply);
