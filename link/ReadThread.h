#pragma once
// The receive worker: one per open port. Sleeps until characters arrive, reads
// a whole reply once ExpectedReplyLength bytes are queued, and hands a copy of
// it to the user-interface thread without waiting for it to be handled. Bytes
// of a reply that stop coming before the reply is whole are dropped once the
// line has been silent for BrokenReplySilence.
#include "platform/Thread.h"
#include "platform/WinTypes.h"

class ReadThread : public TThread {
public:
    // A reply's bytes come about 1 ms apart at 9600 baud, a USB adapter holds
    // them up to 16 ms, and some instruments answer in bursts 50 ms apart; the
    // next frame leaves no sooner than 250 ms after the one before. A silence
    // this long inside a reply means the rest was purged with the frame it
    // came too late for.
    static constexpr DWORD BrokenReplySilence = 150; // ms

    // The worker keeps the handle of the port it was started for: after a
    // quick close and reopen it never reaches the new port.
    explicit ReadThread(HANDLE port) : port_(port) {}

protected:
    void Execute() override;

    // Runs between counting a whole reply's bytes and reading them: where the
    // tests close the port under the worker.
    virtual void QueueCounted() {}

private:
    HANDLE port_;
};
