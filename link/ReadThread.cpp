#include "link/ReadThread.h"

#include "link/EventHandle.h"
#include "link/PortFailureReason.h"
#include "link/PortPresence.h"
#include "platform/WinSerial.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

// A read that fails as it starts has not touched the record, which still
// holds the outcome of the serial-event wait: it is a failed read, not one
// to ask the record about.
bool ReadQueued(HANDLE port, OVERLAPPED& record, std::uint8_t* buffer, DWORD wanted, DWORD& read)
{
    if (!ReadFile(port, buffer, wanted, &read, &record) && GetLastError() != ERROR_IO_PENDING)
        return false;
    return GetOverlappedResult(port, &record, &read, 1) != 0;
}

// A wait that fails for a reason that may pass (a driver's hiccup) is tried
// again, but never in a tight loop: a failure that does not pass would keep
// a core busy.
void PauseAfterFailure()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

void ReadThread::HandOver(ReceivedReply reply)
{
    // The reply goes with its own copy, so the worker waits for the next one
    // at once rather than for the decoder.
    Queue([handOver = handOver_, reply = std::move(reply)] { handOver(reply); });
}

void ReadThread::PortGone(DWORD error)
{
    // Else the port was closed under the worker on purpose.
    if (!history_ || Terminated())
        return;
    const std::string text = SerialErrorText(error);
    history_->Vanished("ошибка " + std::to_string(error) + (text.empty() ? std::string() : ": " + text));
}

void ReadThread::Execute()
{
    const EventHandle event;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.Get();
    SetCommMask(port_, EV_RXCHAR);

    // Written when a pending wait ends, which may be passes after it started.
    DWORD events = 0;
    bool waiting = false;
    // Characters have come since the line was last found quiet.
    bool heard = false;
    while (!Terminated()) {
        if (!waiting) {
            if (!WaitCommEvent(port_, &events, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
                if (const DWORD error = GetLastError(); MeansPortGone(error)) {
                    PortGone(error);
                    break;
                }
                PauseAfterFailure();
                continue;
            }
            waiting = true;
        }
        const DWORD waited =
            WaitForSingleObject(overlapped.hEvent, heard ? static_cast<DWORD>(ReplyWindow::RunEndQuiet.count()) : INFINITE);
        if (waited == WAIT_TIMEOUT) {
            // The wait goes on; what came has ended.
            heard = false;
            if (std::optional<ReceivedReply> reply = replies_->LineQuiet())
                HandOver(std::move(*reply));
            continue;
        }
        waiting = false;
        if (waited != WAIT_OBJECT_0)
            continue;
        DWORD transferred = 0;
        if (!GetOverlappedResult(port_, &overlapped, &transferred, 1)) {
            if (const DWORD error = GetLastError(); MeansPortGone(error)) {
                PortGone(error);
                break;
            }
            PauseAfterFailure();
            continue;
        }
        if ((events & EV_RXCHAR) == 0)
            continue;

        heard = true;
        DWORD goneError = ERROR_SUCCESS;
        // Everything queued is read, also what came while the worker was held
        // up: no later event would tell of it.
        std::optional<ReceivedReply> ended = replies_->Receive([&](std::uint8_t* buffer, DWORD room) -> DWORD {
            DWORD total = 0;
            while (total < room) {
                DWORD errors = 0;
                COMSTAT status{};
                if (!ClearCommError(port_, &errors, &status)) {
                    if (const DWORD error = GetLastError(); MeansPortGone(error))
                        goneError = error;
                    break;
                }
                if (status.cbInQue == 0)
                    break;
                QueueCounted();
                DWORD read = 0;
                if (!ReadQueued(port_, overlapped, buffer + total, std::min<DWORD>(status.cbInQue, room - total),
                                read)) {
                    if (const DWORD error = GetLastError(); MeansPortGone(error))
                        goneError = error;
                    break;
                }
                total += read;
            }
            return total;
        });
        if (ended)
            HandOver(std::move(*ended));
        if (goneError != ERROR_SUCCESS) {
            PortGone(goneError);
            break;
        }
    }
}
