#pragma once
// What the serial workers run on the user-interface thread: HandleReply once a
// reply has been read, ShowSendResult once a write has ended. The window
// installs its own before the port is first opened; they are read and run on
// the user-interface thread only.
#include <functional>

struct LinkHandOverRoutines {
    std::function<void()> HandleReply;
    std::function<void()> ShowSendResult;
};

extern LinkHandOverRoutines LinkHandOvers;
