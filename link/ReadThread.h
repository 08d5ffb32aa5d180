#pragma once
// The receive worker: one per open port. Sleeps until characters arrive, reads
// a whole reply once ExpectedReplyLength bytes are queued, and hands it to the
// user-interface thread.
#include "platform/Thread.h"
#include "platform/WinTypes.h"

class ReadThread : public TThread {
public:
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
