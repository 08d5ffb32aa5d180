/*
 * Turns gathered SupportFacts into the report's text without asking the link or the system for
 * more. SupportReportText sets the order of the sections and leaves ports, opening and exchange to
 * helpers that return finished lines. Each history entry passes through EntryLine to EventText,
 * and its bytes through Hex, which is where masked bytes are hidden; bytes printed any other way
 * would bypass that.
 */
#include "link/SupportReport.h"

#include <QDateTime>

#include <cstdio>

namespace {

std::string WallTimeText(std::chrono::system_clock::time_point time)
{
    // Formatted in UTC, so reports from different time zones can be compared.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string Hex(const HistoryEntry& entry)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and a space for each byte; the note on bytes not kept may still make the text
    // grow.
    text.reserve(entry.Kept * 3);
    for (std::size_t i = 0; i < entry.Kept; ++i) {
        if (i > 0)
            text += ' ';
        // Tested before the byte is read, so a masked value never enters the text, while its "**"
        // keeps the positions of the others countable.
        if (entry.Masked.test(i)) {
            text += "**";
            continue;
        }
        // High half first: 0x3A gives 3 and then 10, printed as "3A".
        text += digits[entry.Bytes[i] >> 4];
        text += digits[entry.Bytes[i] & 0x0F];
    }
    // Count is the full length, Kept what was stored: 40 and 32 end the line with 8 bytes not
    // kept.
    if (entry.Count > entry.Kept)
        text += " …ещё " + std::to_string(entry.Count - entry.Kept) + " байт не сохранено";
    return text;
}

const char* RefusalWords(RunRefusal why)
{
    // No default label, so a compiler can warn when a new RunRefusal has no words here; the "?"
    // after the switch covers a value outside the enum.
    switch (why) {
    case RunRefusal::NoAnswerAsked:
        return "кадр ответа не ждал";
    case RunRefusal::WrongLength:
        return "неверная длина";
    case RunRefusal::Implausible:
        return "неправдоподобные байты";
    case RunRefusal::DroppedUnread:
        return "байты сброшены непрочитанными";
    case RunRefusal::Probation:
        return "испытательный срок после отвергнутого";
    case RunRefusal::MoreInFrameTime:
        return "за ним в то же время кадра пришли ещё байты";
    case RunRefusal::EarlierOpening:
        return "ответ на кадр прошлого открытия порта";
    case RunRefusal::PortClosed:
        return "порт закрыт раньше, чем он закончился";
    }
    return "?";
}

std::string EventText(const HistoryEntry& entry)
{
    const std::string frame = "#" + std::to_string(entry.Sequence);
    const std::string bytes = std::to_string(entry.Count) + " байт";
    switch (entry.Event) {
    case HistoryEvent::Sent:
        // Sequence 0 marks a raw send, which has no frame number to show. Expected 0 is written as
        // no answer awaited.
        return (entry.Sequence == 0 ? std::string("отправлен raw") : "отправлен " + frame) + ", " + bytes
               + (entry.Expected > 0 ? ", ждёт ответ " + std::to_string(entry.Expected) + " байт" : ", ответа не ждёт")
               + ": " + Hex(entry);
    case HistoryEvent::SendFailed:
        return "ошибка передачи " + frame;
    case HistoryEvent::Reply:
        return "ответ на " + frame + ", " + bytes + ": " + Hex(entry);
    case HistoryEvent::Refused:
        // The number is that of the frame the run was counted against; the colon and hex are left
        // out when none of its bytes were kept.
        return std::string("отвергнут после ") + frame + " (" + RefusalWords(entry.Refusal) + "), " + bytes
               + (entry.Kept > 0 ? ": " + Hex(entry) : std::string());
    case HistoryEvent::Opened:
        return entry.Ok ? "порт открыт" : "порт не открыт";
    case HistoryEvent::Closed:
        return "порт закрыт";
    case HistoryEvent::Vanished:
        return "устройство порта пропало";
    }
    return "?";
}

std::string OpeningText(const SupportFacts& facts)
{
    const OpeningRecord& opening = facts.Opening;
    if (!opening.Tried)
        return "Порт не открывался.\n";
    std::string text;
    text += "Время: " + std::to_string(opening.Milliseconds) + " мс, " + WallTimeText(opening.WallTime) + "\n";
    text += "Порт: " + opening.PortName;
    // The device path is added only when it differs from the name the user chose.
    if (!opening.DevicePath.empty() && opening.DevicePath != opening.PortName)
        text += " (устройство " + opening.DevicePath + ")";
    text += "\n";
    if (opening.Configured) {
        const std::string stop = opening.StopBits == 3 ? "1.5" : std::to_string(opening.StopBits);
        // Parity is a single char appended to a string, so 9600, 8, 'N' and 1 read "9600 8N1". The
        // DTR and RTS words are fixed text, not taken from the record.
        text += "Настройки: " + std::to_string(opening.Baud) + " " + std::to_string(opening.DataBits)
                + opening.Parity + stop
                + (opening.FlowControl ? ", с управлением потоком" : ", без управления потоком")
                + ", DTR и RTS сняты\n";
    } else {
        text += "Настройки: не установлены (требуются 9600 8N1, без управления потоком)\n";
    }
    if (opening.Ok) {
        text += "Результат: открыт\n";
    } else {
        text += "Результат: не открыт, код ошибки " + std::to_string(opening.Error);
        // Either a code or a text is enough, so a fault with only one of them is still reported.
        if (opening.SystemError != 0 || !opening.SystemText.empty())
            text += "; системная ошибка " + std::to_string(opening.SystemError) + ": " + opening.SystemText;
        text += "\n";
        if (!facts.OpeningReason.empty())
            text += "Причина: " + facts.OpeningReason + "\n";
    }
    // Outside the branches above, because a port that opened well can be lost later.
    if (!opening.LostText.empty())
        text += "Связь с устройством потеряна: " + opening.LostText + "\n";
    return text;
}

std::string PortsText(const std::vector<SerialDevice>& ports)
{
    if (ports.empty())
        return "Последовательных портов не найдено.\n";
    std::string text;
    for (const SerialDevice& port : ports) {
        text += port.Path;
        if (!port.Target.empty())
            text += " -> " + port.Target;
        if (!port.Description.empty())
            text += " — " + port.Description;
        if (port.UsbAdapter)
            text += " (USB)";
        text += "\n";
    }
    return text;
}

std::string EntryLine(const HistoryEntry& entry)
{
    char time[24];
    // Padded to ten places so the columns line up; a longer number widens its line. The longest
    // 64-bit value takes 20 characters and its end mark, which fits in 24.
    std::snprintf(time, sizeof time, "%10lld", static_cast<long long>(entry.Milliseconds));
    return std::string(time) + "  " + WallTimeText(entry.WallTime) + "  " + EventText(entry) + "\n";
}

} // namespace

std::string SupportReportText(const SupportFacts& facts)
{
    std::string text;
    text += "Сведения для поддержки: " + facts.Program + "\n";
    text += "Составлено: " + WallTimeText(facts.Made) + " (время UTC)\n";
    text += "Код доступа в отчёт не входит: байты, которые его несут (код в записи идентификации, "
            "поле кода доступа в кадре состояния, смещение 30), показаны как **.\n";
    text += "\n== Программа ==\n";
    text += "Версия: " + facts.Program + "\n";
    text += "Сборка: " + facts.Build + "\n";
    text += "\n== Система ==\n";
    text += "ОС: " + facts.System + "\n";
    text += "Ядро: " + facts.Kernel + "\n";
    text += "Процессор: " + facts.Cpu + "\n";
    text += "\n== Порты ==\n" + PortsText(facts.Ports);
    text += "\n== Последнее открытие порта ==\n" + OpeningText(facts);
    // The heading gives the number of entries listed and the most the history holds, so a reader
    // can tell when older ones may have been pushed out.
    text += "\n== Обмен: последние " + std::to_string(facts.Entries.size()) + " записей (хранится не более "
            + std::to_string(FrameHistory::Capacity) + ") ==\n";
    text += "Время в мс от начала работы связи (монотонные часы), затем по UTC; байты в hex.\n";
    for (const HistoryEntry& entry : facts.Entries)
        text += EntryLine(entry);
    return text;
}
