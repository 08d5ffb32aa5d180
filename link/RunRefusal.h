#pragma once
// Why a run of bytes that came in was taken for no reply, as the reply
// window decided it.
#include <cstdint>

enum class RunRefusal : std::uint8_t {
    NoAnswerAsked,      // its frame asks for no answer
    WrongLength,        // shorter or longer than its frame's answer
    Implausible,        // bytes the instrument cannot send
    DroppedUnread,      // bytes of it were dropped unread before a frame left
    Probation,          // a run before it made no reply: this may hold its tail
    MoreInFrameTime,    // a grade reply, and more came before its frame's time was over
    EarlierOpening,     // it answers a frame sent before the port was last opened
    PortClosed,         // the port was closed before the run was told apart
};
