/*
 * Opens, sets up and closes the one port whose handle SharedState holds. An opening forgets the
 * instrument, takes the handle, sets line and time-outs, and starts the reader last, on a port
 * that is ready. A set-up step that fails goes through ClosePort, so no half-configured handle
 * stays behind. OpenPort overwrites PortHandle, so an earlier port has to be closed first.
 */
#include "link/PortControl.h"

#include "state/SharedState.h"
#include "link/ReadThread.h"
#include "link/ReplyWindow.h"
#include "link/WriteThread.h"
#include "platform/WinSerial.h"

#include <QFile>

namespace {

// Null is what ClosePort leaves, INVALID_HANDLE_VALUE what a failed CreateFileA leaves.
bool PortIsOpen()
{
    return SharedState.PortHandle != nullptr && SharedState.PortHandle != INVALID_HANDLE_VALUE;
}

QString FailConfiguration(const char* message)
{
    ClosePort();
    // ClosePort does not touch PortOpenOk, so the failure is recorded here.
    SharedState.PortOpenOk = 0;
    return QString::fromUtf8(message);
}

// What the instrument reported, and what was staged for it, belongs to the
// opening it came in: an opening starts knowing nothing of the instrument,
// and the replies and send results of frames sent before it are no longer
// looked at.
void ForgetInstrument()
{
    // Frames numbered up to this one count as old; HandReplyOver compares replies with it.
    SharedState.OpeningSequence = SharedState.FrameSequence;
    SharedState.StatusFrameDecoded = 0;
    SharedState.DeviceAccessCode = 0;
    SharedState.CommandPending = 0;
}

} // namespace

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

QString OpenPort(const QString& portName)
{
    ForgetInstrument();
    SharedState.PortOpenOk = 1;
    const QByteArray name = QFile::encodeName(portName);
    // Share mode 0 asks for sole use of the port. With FILE_FLAG_OVERLAPPED, reads and writes on
    // the handle need an OVERLAPPED record.
    SharedState.PortHandle = CreateFileA(name.constData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (SharedState.PortHandle == INVALID_HANDLE_VALUE) {
        SharedState.PortOpenOk = 0;
        return QStringLiteral("Не удалось открыть порт");
    }

    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!GetCommState(SharedState.PortHandle, &dcb))
        return FailConfiguration("Не удалось считать DCB");
    ForceLineSettings(dcb);
    if (!SetCommState(SharedState.PortHandle, &dcb))
        return FailConfiguration("Не удалось установить DCB");

    // With all fields zero no time limit applies: a read waits for its full count of bytes.
    COMMTIMEOUTS noTimeouts{};
    if (!SetCommTimeouts(SharedState.PortHandle, &noTimeouts))
        return FailConfiguration("Не удалось установить тайм-ауты");

    SetupComm(SharedState.PortHandle, 2000, 2000);
    // Emptied before the reader starts, so that it does not take old bytes for a reply.
    PurgeComm(SharedState.PortHandle, PURGE_RXCLEAR);
    SharedState.Replies = std::make_shared<ReplyWindow>();
    SharedState.ReadWorker = TThread::Start<ReadThread>(SharedState.PortHandle, SharedState.Replies);
    return {};
}

void ClosePort()
{
    if (const auto writer = SharedState.WriteWorker.lock())
        writer->Terminate();
    if (const auto reader = SharedState.ReadWorker.lock())
        reader->Terminate();
    if (PortIsOpen())
        CloseHandle(SharedState.PortHandle);
    // Null lets a second ClosePort pass over CloseHandle.
    SharedState.PortHandle = nullptr;
    SharedState.Replies.reset();
    ForgetInstrument();
}
