#include "link/ReplyWindow.h"

#include "protocol/FrameConstants.h"

void ReplyWindow::FrameLeaves(std::uint64_t sequence, std::uint32_t expected,
                              const std::function<DWORD()>& queuedInput, const std::function<void()>& dropInput)
{
    const std::lock_guard lock(mutex_);
    // Bytes that were no reply handed over may go on coming; so may bytes
    // the receive worker has not read yet.
    const bool unfinished = tooMany_ || (!bytes_.empty() && !taken_);
    tail_ = queuedInput() > 0 || (!quiet_ && (unfinished || tail_));
    dropInput();
    sequence_ = sequence;
    expected_ = expected;
    bytes_.clear();
    tooMany_ = false;
    taken_ = false;
}

void ReplyWindow::Receive(const std::function<DWORD(std::uint8_t*, DWORD)>& read)
{
    const std::lock_guard lock(mutex_);
    quiet_ = false;
    std::uint8_t buffer[RxBufferSize];
    const DWORD count = read(buffer, RxBufferSize);
    if (tail_)
        return;
    // Past the longest answer only the count matters: it is no reply.
    if (bytes_.size() + count > RxBufferSize)
        tooMany_ = true;
    else
        bytes_.insert(bytes_.end(), buffer, buffer + count);
    if (bytes_.size() > expected_)
        tooMany_ = true;
}

std::optional<ReceivedReply> ReplyWindow::LineQuiet()
{
    const std::lock_guard lock(mutex_);
    quiet_ = true;
    tail_ = false;
    if (expected_ == 0 || tooMany_ || taken_ || bytes_.size() != expected_)
        return std::nullopt;
    taken_ = true;
    return ReceivedReply{bytes_, sequence_};
}
