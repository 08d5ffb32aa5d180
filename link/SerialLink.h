#pragma once
// The serial link to the instrument: the port, its receive worker, the send
// workers, and the numbers that tie every reply and send result to the frame
// it belongs to. One per program, user-interface thread only. The workers
// never touch the link: what they find comes back to this thread through the
// hand-over routines, which are dropped with the link.
#include "link/FrameHistory.h"
#include "link/ReplyWindow.h"
#include "link/WriteThread.h"
#include "platform/WinSerial.h"
#include "protocol/FrameConstants.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ReadThread;

struct LinkHandOvers {
    // A reply to a frame sent since the port was last opened.
    std::function<void(const ReceivedReply& reply)> Reply;
    // A write has ended; `sequence` is its frame's number, 0 for a raw send.
    std::function<void(std::uint64_t sequence, bool ok)> SendResult;
};

class SerialLink {
public:
    SerialLink();
    // Closes the port; routines the workers still queue find no one.
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Installed before the port is first opened; they run on this thread.
    void SetHandOvers(LinkHandOvers handOvers);
    const LinkHandOvers& HandOvers() const { return receiving_->HandOvers; }
    // Runs whenever the port is opened or closed: what the instrument told
    // belongs to the opening it came in.
    void SetOpeningChanged(std::function<void()> openingChanged) { openingChanged_ = std::move(openingChanged); }

    // Opens the named port (the name goes to the system unchanged), sets
    // 9600 8N1 without handshake, DTR and RTS low, no time-outs, empties its
    // input and starts its receive worker. Replies and send results of frames
    // sent before are no longer looked at. On failure the message for status
    // panel 0 is returned, else an empty text; OpenOk tells the same.
    QString Open(const QString& portName);
    // Asks the workers to stop and closes the port. Safe when nothing is open.
    void Close();

    bool OpenOk() const { return openOk_; }
    // INVALID_HANDLE_VALUE after a port that would not open, null when closed.
    HANDLE Handle() const { return port_; }
    bool IsOpen() const;
    // Closed, never opened, or its device vanished.
    bool KnownGone() const;

    // Drops the port's unread input.
    void DiscardInput();
    // Drops the port's unsent output and unread input and starts a send worker
    // with its own copy of `frame` (1 to TxBufferSize bytes), whose answer is
    // `expectedReply` bytes; returns at once with the frame's number. The
    // outcome comes later through SendResult; on a port known to be gone no
    // worker is started and the failure comes before this returns. A frame
    // whose sender does not act on its result (`resultWanted` false) hands a
    // success over only when the result before was a failure: it would change
    // nothing shown.
    std::uint64_t Send(std::span<const std::uint8_t> frame, std::uint32_t expectedReply, bool resultWanted = true);
    // A frame outside the exchange: the first as many bytes of `bytes` as the
    // frame sent last had, after dropping the unsent output only. It asks for
    // no answer: what comes back counts for the frame before.
    void SendRaw(const std::array<std::uint8_t, TxBufferSize>& bytes);

    // Bytes have come in this opening since its last reply and made none.
    bool BytesWithoutReply() const { return replies_ && replies_->BytesWithoutReply(); }

    // Frames numbered up to this were sent before the port was last opened
    // or closed.
    std::uint64_t OpeningSequence() const { return receiving_->OpeningSequence; }
    std::weak_ptr<ReadThread> ReadWorker() const { return readWorker_; }
    std::weak_ptr<WriteThread> WriteWorker() const { return writeWorker_; }

    // What went over the line lately, and the last opening, for support;
    // the workers feed it too, and it outlives the link for whoever holds it.
    std::shared_ptr<const FrameHistory> History() const { return history_; }

private:
    void StartNewOpening();
    QString OpenPort(const QString& portName, OpeningRecord& opening);
    SendResultRoute ResultRoute(bool wanted) const;
    void KeepEarlierWriteWorker();
    QString FailConfiguration(const char* message, OpeningRecord& opening);

    HANDLE port_ = nullptr;
    bool openOk_ = false;
    std::weak_ptr<ReadThread> readWorker_;
    std::weak_ptr<WriteThread> writeWorker_; // the send worker started last
    std::vector<std::weak_ptr<TThread>> earlierWriteWorkers_; // of this opening, that may still run
    // The bytes received, sorted into replies; one per opening.
    std::shared_ptr<ReplyWindow> replies_;
    // Where the workers of this opening hand a reply.
    ReplyHandOver replyRoute_;
    std::uint64_t frameSequence_ = 0;
    int lastFrameLength_ = CommandFrameLength;
    // Whether the send result handed over last was a success; each opening
    // starts with none, so its first result shows.
    std::shared_ptr<std::atomic<bool>> lastHandedOk_ = std::make_shared<std::atomic<bool>>(false);
    // Shared with the routines the workers queue, which run on this thread
    // and find it gone once the link is.
    struct Receiving {
        LinkHandOvers HandOvers;
        std::uint64_t OpeningSequence = 0;
    };
    std::shared_ptr<Receiving> receiving_;
    std::function<void()> openingChanged_;
    std::shared_ptr<FrameHistory> history_ = std::make_shared<FrameHistory>();
};

// The line this program speaks: 9600 8N1 without handshake, DTR and RTS low,
// no NUL stripping, no abort on error. The other fields keep what was read.
void ForceLineSettings(DCB& dcb);
