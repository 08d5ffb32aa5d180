#include "link/SerialLink.h"

#include "link/PortClose.h"
#include "link/PortPresence.h"
#include "link/ReadThread.h"
#include "link/WriteThread.h"
#include "platform/WinSerial.h"

#include <QFile>

#include <algorithm>

SerialLink::SerialLink() : receiving_(std::make_shared<Receiving>()) {}

SerialLink::~SerialLink()
{
    Close();
}

void SerialLink::SetHandOvers(LinkHandOvers handOvers)
{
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
    receiving_->OpeningSequence = frameSequence_;
    if (openingChanged_)
        openingChanged_();
}

QString SerialLink::FailConfiguration(const char* message)
{
    Close();
    openOk_ = false;
    return QString::fromUtf8(message);
}

QString SerialLink::Open(const QString& portName)
{
    StartNewOpening();
    openOk_ = true;
    const QByteArray name = QFile::encodeName(SystemPortName(portName));
    port_ = CreateFileA(name.constData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr);
    if (port_ == INVALID_HANDLE_VALUE) {
        openOk_ = false;
        return QStringLiteral("Не удалось открыть порт");
    }

    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(port_, &dcb))
        return FailConfiguration("Не удалось считать DCB");
    ForceLineSettings(dcb);
    if (!SetCommState(port_, &dcb))
        return FailConfiguration("Не удалось установить DCB");

    COMMTIMEOUTS noTimeouts{};
    if (!SetCommTimeouts(port_, &noTimeouts))
        return FailConfiguration("Не удалось установить тайм-ауты");

    SetupComm(port_, 2000, 2000);
    lastHandedOk_->store(false);
    PurgeComm(port_, PURGE_RXCLEAR);
    replies_ = std::make_shared<ReplyWindow>();
    replyRoute_ = [receiving = std::weak_ptr<Receiving>(receiving_)](const ReceivedReply& reply) {
        const std::shared_ptr<Receiving> to = receiving.lock();
        if (to && reply.Sequence > to->OpeningSequence && to->HandOvers.Reply)
            to->HandOvers.Reply(reply);
    };
    readWorker_ = TThread::Start<ReadThread>(port_, replies_, replyRoute_);
    return {};
}

void SerialLink::Close()
{
    std::vector<std::weak_ptr<TThread>> workers = std::move(earlierWriteWorkers_);
    earlierWriteWorkers_.clear();
    workers.push_back(writeWorker_);
    workers.push_back(readWorker_);
    for (const std::weak_ptr<TThread>& weak : workers)
        if (const auto worker = weak.lock())
            worker->Terminate();
    if (IsOpen())
        ClosePort(port_, workers);
    port_ = nullptr;
    replies_.reset();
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
            DWORD errors = 0;
            COMSTAT status{};
            return ClearCommError(port_, &errors, &status) ? status.cbInQue : DWORD{0};
        },
        [this] { PurgeComm(port_, PURGE_RXCLEAR); });
}

void SerialLink::KeepEarlierWriteWorker()
{
    std::erase_if(earlierWriteWorkers_, [](const std::weak_ptr<TThread>& worker) { return worker.expired(); });
    if (!writeWorker_.expired())
        earlierWriteWorkers_.push_back(writeWorker_);
}

std::uint64_t SerialLink::Send(std::span<const std::uint8_t> frame, std::uint32_t expectedReply, bool resultWanted)
{
    KeepEarlierWriteWorker();
    const std::uint64_t sequence = ++frameSequence_;
    const std::size_t count = std::min<std::size_t>(frame.size(), TxBufferSize);
    lastFrameLength_ = static_cast<int>(count);
    const bool portGone = !PurgeComm(port_, PURGE_TXCLEAR) && MeansPortGone(GetLastError());
    DiscardInput();
    if (portGone) {
        // Its write could only fail: the failure is shown at once, without a
        // worker.
        writeWorker_.reset();
        lastHandedOk_->store(false);
        if (receiving_->HandOvers.SendResult)
            receiving_->HandOvers.SendResult(sequence, false);
        return sequence;
    }
    writeWorker_ = TThread::Start<WriteThread>(port_, frame.first(count),
                                               FrameAnswer{replies_, sequence, expectedReply, replyRoute_}, ResultRoute(resultWanted));
    return sequence;
}

void SerialLink::SendRaw(const std::array<std::uint8_t, TxBufferSize>& bytes)
{
    KeepEarlierWriteWorker();
    PurgeComm(port_, PURGE_TXCLEAR);
    const auto length = static_cast<std::size_t>(std::clamp(lastFrameLength_, 0, TxBufferSize));
    writeWorker_ = TThread::Start<WriteThread>(port_, std::span(bytes.data(), length), FrameAnswer{}, ResultRoute(true));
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
    dcb.fAbortOnError = 0;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
}
