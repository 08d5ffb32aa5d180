#pragma once
// The receive worker: one per open port. Sleeps until characters arrive and
// moves them at once into the reply window of the frame that left last
// (ReplyWindow). A reply that is whole is handed to the user-interface thread,
// without waiting for it to be handled, once the line has been quiet for
// ReplyEndSilence after it; when the next frame leaves sooner, the send
// worker hands it over.
#include "link/ReplyWindow.h"
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <memory>

class ReadThread : public TThread {
public:
    // A reply's bytes come about 1 ms apart at 9600 baud, a USB adapter holds
    // them up to 16 ms, and some instruments answer in bursts 50 ms apart. A
    // reply whole in count may still be the tail of a late one and the head
    // of this one: once this long has passed without a further byte, it is
    // not.
    static constexpr DWORD ReplyEndSilence = 100; // ms

    // The worker keeps the handle of the port it was started for: after a
    // quick close and reopen it never reaches the new port.
    ReadThread(HANDLE port, std::shared_ptr<ReplyWindow> replies)
        : port_(port), replies_(std::move(replies)) {}

protected:
    void Execute() override;

    // Runs between counting the queued bytes and reading them: where the
    // tests close the port under the worker or hold it up.
    virtual void QueueCounted() {}

private:
    void HandOver(ReceivedReply reply);

    HANDLE port_;
    std::shared_ptr<ReplyWindow> replies_;
};
