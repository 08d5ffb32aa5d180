/*
 * Opens and configures the port, runs a read worker for each opening and a write worker for a
 * frame, and brings what they find back to the user-interface thread. Frames are numbered from
 * frameSequence_, which goes on counting across openings; StartNewOpening notes the number
 * reached, so a reply to an older frame can be told apart. Workers reach the hand-over routines
 * through a weak pointer to Receiving and do nothing once it has gone. Close stops the workers
 * first, then closes the handle, then lets go of the reply window.
 */
#include "link/SerialLink.h"

#include "link/PortClose.h"
#include "link/PortFailureReason.h"
#include "link/PortPresence.h"
#include "link/ReadThread.h"
#include "link/WriteThread.h"
#include "platform/WinSerial.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

namespace {

// The line's settings as the port now reports them.
void RecordLineSettings(HANDLE port, OpeningRecord& opening)
{
    // Read back from the port, so the record holds what the driver took and not what was asked
    // for. A failed read leaves the record as it was and does not fail the opening.
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(port, &dcb))
        return;
    opening.Configured = true;
    opening.Baud = static_cast<std::int32_t>(dcb.BaudRate);
    opening.DataBits = dcb.ByteSize;
    constexpr char parities[] = "NOEMS"; // by the DCB's parity numbers
    // Parity 2 gives 'E'; the test against 5 also keeps the index inside the five letters.
    opening.Parity = dcb.Parity < 5 ? parities[dcb.Parity] : '?';
    // ONESTOPBIT is 0 and TWOSTOPBITS is 2; one and a half stop bits is stored as 3, which
    // OpeningText turns into "1.5".
    opening.StopBits = dcb.StopBits == ONESTOPBIT ? 1 : dcb.StopBits == TWOSTOPBITS ? 2 : 3;
    opening.FlowControl = dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fOutX || dcb.fInX
                          || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE || dcb.fDtrControl == DTR_CONTROL_HANDSHAKE;
}

} // namespace

SerialLink::SerialLink() : receiving_(std::make_shared<Receiving>()) {}

SerialLink::~SerialLink()
{
    Close();
}

void SerialLink::SetHandOvers(LinkHandOvers handOvers)
{
    // Written into the shared Receiving, where the routes look the routines up when they run, so
    // routes handed out earlier use the new ones too.
    receiving_->HandOvers = std::move(handOvers);
}

bool SerialLink::IsOpen() const
{
    return port_ != nullptr && port_ != INVALID_HANDLE_VALUE;
}

bool SerialLink::KnownGone() const
{
    return PortKnownGone(port_);
}

void SerialLink::StartNewOpening()
{
    // After frames 1 to 7 this becomes 7: a reply to frame 7 that is still queued is refused, and
    // the next frame, 8, counts as new.
    receiving_->OpeningSequence = frameSequence_;
    if (openingChanged_)
        openingChanged_();
}

QString SerialLink::FailConfiguration(const char* message, OpeningRecord& opening)
{
    // The fault is read before Close, whose own system calls could replace it. openOk_ is cleared
    // before Close too, so that no closing is recorded for a port the user never had.
    const SystemFault fault = LastSystemFault();
    opening.SystemError = fault.Code;
    opening.SystemText = fault.Text;
    openOk_ = false;
    Close();
    return QString::fromUtf8(message);
}

QString SerialLink::Open(const QString& portName)
{
    OpeningRecord opening;
    opening.PortName = portName.toStdString();
    opening.DevicePath = SystemPortName(portName).toStdString();
    const QString message = OpenPort(portName, opening);
    // Taken before history_->Opened, so that nothing done there can change the code the caller
    // reads.
    const DWORD error = GetLastError();
    opening.Ok = openOk_;
    if (!openOk_)
        opening.Error = error;
    history_->Opened(opening);
    // The caller tells the user why from the error the open left.
    SetLastError(error);
    return message;
}

QString SerialLink::OpenPort(const QString& portName, OpeningRecord& opening)
{
    StartNewOpening();
    openOk_ = true;
    const QByteArray name = QFile::encodeName(SystemPortName(portName));
    errno = 0;
    // Share mode 0 asks for the port exclusively. Overlapped mode lets the read and write workers
    // use one handle at the same time; WriteThread passes an OVERLAPPED and waits on its event.
    port_ = CreateFileA(name.constData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr);
    if (port_ == INVALID_HANDLE_VALUE) {
        const SystemFault fault = LastSystemFault();
        opening.SystemError = fault.Code;
        opening.SystemText = fault.Text;
        openOk_ = false;
        return QStringLiteral("Не удалось открыть порт");
    }

    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(port_, &dcb))
        return FailConfiguration("Не удалось считать DCB", opening);
    ForceLineSettings(dcb);
    if (!SetCommState(port_, &dcb))
        return FailConfiguration("Не удалось установить DCB", opening);
    RecordLineSettings(port_, opening);

    COMMTIMEOUTS noTimeouts{};
    if (!SetCommTimeouts(port_, &noTimeouts))
        return FailConfiguration("Не удалось установить тайм-ауты", opening);

    SetupComm(port_, 2000, 2000);
    // WriteThread keeps back an unwanted success only after another success, so false here lets
    // the first one through.
    lastHandedOk_->store(false);
    PurgeComm(port_, PURGE_RXCLEAR);
    replies_ = std::make_shared<ReplyWindow>(
        [history = history_](std::uint64_t sequence, std::span<const std::uint8_t> kept, std::size_t count,
                             RunRefusal why) { history->RunRefused(sequence, kept, count, why); });
    // The opening is checked when the routine runs, not when it is queued: a reply queued just
    // before Close is recorded as EarlierOpening and not handed over.
    replyRoute_ = [receiving = std::weak_ptr<Receiving>(receiving_), history = history_](const ReceivedReply& reply) {
        const std::shared_ptr<Receiving> to = receiving.lock();
        if (!to)
            return;
        if (reply.Sequence <= to->OpeningSequence) {
            history->RunRefused(reply.Sequence, reply.Bytes, reply.Bytes.size(), RunRefusal::EarlierOpening);
            return;
        }
        history->ReplyTaken(reply.Sequence, reply.Bytes);
        if (to->HandOvers.Reply)
            to->HandOvers.Reply(reply);
    };
    // Started last, because the worker takes the configured port, the window and the route as they
    // are now.
    readWorker_ = TThread::Start<ReadThread>(port_, replies_, replyRoute_, history_);
    return {};
}

void SerialLink::Close()
{
    // Earlier write workers may still be using the handle, so they are asked to stop along with
    // the newest one and the reader.
    std::vector<std::weak_ptr<TThread>> workers = std::move(earlierWriteWorkers_);
    earlierWriteWorkers_.clear();
    workers.push_back(writeWorker_);
    workers.push_back(readWorker_);
    for (const std::weak_ptr<TThread>& weak : workers)
        if (const auto worker = weak.lock())
            worker->Terminate();
    const bool wasOpen = IsOpen();
    if (wasOpen)
        ClosePort(port_, workers);
    port_ = nullptr;
    if (replies_)
        replies_->PortClosing();
    // A port whose settings failed was never open for the user.
    if (wasOpen && openOk_)
        history_->Closed();
    replies_.reset();
    // Comes last, so that openingChanged_ finds the port already null and the window gone.
    StartNewOpening();
}

void SerialLink::DiscardInput()
{
    if (!replies_) {
        PurgeComm(port_, PURGE_RXCLEAR);
        return;
    }
    // The reply window learns of what is dropped: a run it cut is no reply.
    replies_->DropUnread(
        [this] {
            // When the query fails the count is 0, as if nothing were waiting.
            DWORD errors = 0;
            COMSTAT status{};
            return ClearCommError(port_, &errors, &status) ? status.cbInQue : DWORD{0};
        },
        [this] { PurgeComm(port_, PURGE_RXCLEAR); });
}

void SerialLink::KeepEarlierWriteWorker()
{
    // Must run before writeWorker_ is replaced, or Close could no longer reach a worker still
    // writing. Finished ones are removed here, so the list does not grow with every frame.
    std::erase_if(earlierWriteWorkers_, [](const std::weak_ptr<TThread>& worker) { return worker.expired(); });
    if (!writeWorker_.expired())
        earlierWriteWorkers_.push_back(writeWorker_);
}

std::uint64_t SerialLink::Send(std::span<const std::uint8_t> frame, std::uint32_t expectedReply, bool resultWanted)
{
    KeepEarlierWriteWorker();
    // Taken even when the port turns out to be gone, so the failure has a frame number of its own.
    const std::uint64_t sequence = ++frameSequence_;
    const std::size_t count = std::min<std::size_t>(frame.size(), TxBufferSize);
    lastFrameLength_ = static_cast<int>(count);
    // The error is read straight after the purge, before DiscardInput makes other calls. A purge
    // that fails for another reason still lets the worker try.
    const bool portGone = !PurgeComm(port_, PURGE_TXCLEAR) && MeansPortGone(GetLastError());
    DiscardInput();
    if (portGone) {
        // Its write could only fail: the failure is shown at once, without a
        // worker.
        writeWorker_.reset();
        history_->SendFailed(sequence);
        lastHandedOk_->store(false);
        // Runs inside this call, before the caller has the returned number.
        if (receiving_->HandOvers.SendResult)
            receiving_->HandOvers.SendResult(sequence, false);
        return sequence;
    }
    // WriteThread's constructor copies the bytes and draws the turn number, so frames are written
    // in the order of these calls even when their workers overlap.
    writeWorker_ = TThread::Start<WriteThread>(port_, frame.first(count),
                                               FrameAnswer{replies_, sequence, expectedReply, replyRoute_}, ResultRoute(resultWanted),
                                               history_);
    return sequence;
}

void SerialLink::SendRaw(const std::array<std::uint8_t, TxBufferSize>& bytes)
{
    KeepEarlierWriteWorker();
    PurgeComm(port_, PURGE_TXCLEAR);
    // Before any Send this is CommandFrameLength.
    const auto length = static_cast<std::size_t>(std::clamp(lastFrameLength_, 0, TxBufferSize));
    writeWorker_ = TThread::Start<WriteThread>(port_, std::span(bytes.data(), length), FrameAnswer{}, ResultRoute(true),
                                               history_);
}

SendResultRoute SerialLink::ResultRoute(bool wanted) const
{
    // Else the link has gone meanwhile.
    return {[receiving = std::weak_ptr<Receiving>(receiving_)](std::uint64_t sequence, bool ok) {
                if (const std::shared_ptr<Receiving> to = receiving.lock(); to && to->HandOvers.SendResult)
                    to->HandOvers.SendResult(sequence, ok);
            },
            lastHandedOk_, wanted};
}

void ForceLineSettings(DCB& dcb)
{
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.fBinary = 1;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // If set, a line error would stop reads and writes until ClearCommError was called.
    dcb.fAbortOnError = 0;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
}
