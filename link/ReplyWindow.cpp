#include "link/ReplyWindow.h"

#include "state/FrameConstants.h"

std::optional<ReceivedReply> ReplyWindow::FrameLeaves(std::uint64_t sequence, std::uint32_t expected,
                                                      const std::function<void()>& dropInput)
{
    const std::lock_guard lock(mutex_);
    std::optional<ReceivedReply> earlier = Take();
    dropInput();
    sequence_ = sequence;
    expected_ = expected;
    bytes_.clear();
    tooMany_ = false;
    taken_ = false;
    return earlier;
}

std::optional<std::uint64_t> ReplyWindow::Receive(const std::function<DWORD(std::uint8_t*, DWORD)>& read)
{
    const std::lock_guard lock(mutex_);
    std::uint8_t buffer[RxBufferSize];
    const DWORD count = read(buffer, RxBufferSize);
    // Past the longest answer only the count matters: it is no reply.
    if (bytes_.size() + count > RxBufferSize)
        tooMany_ = true;
    else
        bytes_.insert(bytes_.end(), buffer, buffer + count);
    if (bytes_.size() > expected_)
        tooMany_ = true;
    return Whole() ? std::optional(sequence_) : std::nullopt;
}

std::optional<ReceivedReply> ReplyWindow::TakeWhole(std::uint64_t sequence)
{
    const std::lock_guard lock(mutex_);
    if (sequence != sequence_)
        return std::nullopt;
    return Take();
}

bool ReplyWindow::Whole() const
{
    return expected_ > 0 && !tooMany_ && !taken_ && bytes_.size() == expected_;
}

std::optional<ReceivedReply> ReplyWindow::Take()
{
    if (!Whole())
        return std::nullopt;
    taken_ = true;
    return ReceivedReply{bytes_, sequence_};
}
