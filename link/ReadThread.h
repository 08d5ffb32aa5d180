#pragma once
// The receive worker: one per open port. Sleeps until characters arrive and
// moves them at once into the reply window (ReplyWindow). Once the line has
// been quiet for RunEndQuiet, a reply the window holds is handed to the
// user-interface thread, without waiting for it to be handled.
#include "link/FrameHistory.h"
#include "link/ReplyWindow.h"
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class ReadThread : public TThread {
public:
    // The worker keeps the handle of the port it was started for: after a
    // quick close and reopen it never reaches the new port.
    // `history` learns when the port's device goes away.
    ReadThread(HANDLE port, std::shared_ptr<ReplyWindow> replies, ReplyHandOver handOver,
               std::shared_ptr<FrameHistory> history = {})
        : port_(port), replies_(std::move(replies)), handOver_(std::move(handOver)), history_(std::move(history)) {}

protected:
    void Execute() override;

    // Runs between counting the queued bytes and reading them: where the
    // tests close the port under the worker or hold it up.
    virtual void QueueCounted() {}

private:
    void HandOver(ReceivedReply reply);
    void PortGone(DWORD error);

    HANDLE port_;
    std::shared_ptr<ReplyWindow> replies_;
    ReplyHandOver handOver_;
    std::shared_ptr<FrameHistory> history_;
};
