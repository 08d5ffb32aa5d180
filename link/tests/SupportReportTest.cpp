// The report's text, from facts made up to the byte.
#include "link/SupportReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Fills in SupportFacts by hand, has SupportReportText turn them into text and looks for the
// wanted parts in it. Each case starts from the facts of a port that opened well, and its own
// function changes what the case is about, so a failure points at that change. History entries
// come from this helper, or from the one below it for refused runs, with fixed times so that whole
// lines can be compared. A count of 0 stands for the number of bytes given; another count plays a
// run of which some bytes were not kept.
HistoryEntry Entry(HistoryEvent event, std::uint64_t sequence, std::vector<std::uint8_t> bytes, std::size_t count = 0)
{
    HistoryEntry entry;
    entry.Event = event;
    entry.Sequence = sequence;
    // Printed at the start of an entry's line, padded with spaces to ten characters.
    entry.Milliseconds = 1234;
    // Milliseconds since 1970 in UTC: 1 799 000 000 seconds and 250 ms make the
    // 2027-01-03T18:13:20.250Z expected in the FrameSent case.
    entry.WallTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'799'000'000'250));
    entry.Count = count != 0 ? count : bytes.size();
    // Kept follows the bytes and Count may exceed it: one byte with a count of 300 must give "ещё
    // 299 байт не сохранено".
    entry.Kept = static_cast<std::uint16_t>(bytes.size());
    // Nothing checks the length here: a case must not give more bytes than entry.Bytes has room
    // for.
    std::copy(bytes.begin(), bytes.end(), entry.Bytes.begin());
    return entry;
}

// The sequence is always 4, which is why the expected lines of refused runs say #4.
HistoryEntry Refused(RunRefusal why, std::vector<std::uint8_t> bytes, std::size_t count = 0)
{
    HistoryEntry entry = Entry(HistoryEvent::Refused, 4, std::move(bytes), count);
    entry.Refusal = why;
    return entry;
}

// A complete successful opening, so that a case has to set only what differs. Changing a value
// here changes the lines expected in the cases that leave it alone.
SupportFacts OpenedFacts()
{
    SupportFacts facts;
    facts.Program = "vlagomer 9.8.7";
    facts.Opening.Tried = true;
    facts.Opening.PortName = "COM5";
    facts.Opening.DevicePath = "\\\\.\\COM5";
    facts.Opening.Configured = true;
    facts.Opening.Baud = 9600;
    facts.Opening.DataBits = 8;
    facts.Opening.Parity = 'N';
    facts.Opening.StopBits = 1;
    facts.Opening.Ok = true;
    // One port with a description and one without: the second must be listed by its bare name,
    // with no dash after it.
    facts.Ports = {{"COM5", "", "USB-SERIAL CH340 (COM5)", false}, {"COM1", "", "", false}};
    return facts;
}

struct ReportCase {
    const char* label;
    // Changes the facts in place before the text is made; an empty body tests them as they are.
    std::function<void(SupportFacts&)> make;
    // A part ending in \n also fixes where the line ends, so extra text after it fails the case.
    std::vector<std::string> lines; // each a part of one line of the report
};

class ReportText : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportText, TellsTheFactsOnTheirLines)
{
    // Built anew for each case, so the changes of one never reach another.
    SupportFacts facts = OpenedFacts();
    GetParam().make(facts);
    const std::string text = SupportReportText(facts);
    // Each part is looked for from the start of the text, so their order is not tested. A missing
    // part does not stop the loop, and all that are missing are reported together with the text.
    for (const std::string& wanted : GetParam().lines)
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n---\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Support, ReportText,
    ::testing::Values(
        ReportCase{"Opened", [](SupportFacts&) {},
                   {"Версия: vlagomer 9.8.7\n", "Порт: COM5 (устройство \\\\.\\COM5)\n",
                    "Настройки: 9600 8N1, без управления потоком", "Результат: открыт\n",
                    "COM5 — USB-SERIAL CH340 (COM5)\n", "COM1\n",
                    "показаны как **"}},
        ReportCase{"Refused",
                   [](SupportFacts& facts) {
                       // The baud rate and the other settings stay filled in, yet the report must
                       // say they were not set: this flag decides, not the numbers.
                       facts.Opening.Configured = false;
                       facts.Opening.Ok = false;
                       facts.Opening.Error = 5;
                       // The program's own error code and the system's are separate fields, and
                       // each is printed even when both are 5.
                       facts.Opening.SystemError = 5;
                       facts.Opening.SystemText = "Access is denied.";
                       // Kept outside Opening, and printed on a line of its own after the result.
                       facts.OpeningReason = "Порт занят другой программой";
                   },
                   {"Настройки: не установлены", "Результат: не открыт, код ошибки 5; системная ошибка 5: Access is denied.\n",
                    "Причина: Порт занят другой программой\n"}},
        ReportCase{"NeverOpened", [](SupportFacts& facts) { facts.Opening = {}; }, {"Порт не открывался.\n"}},
        ReportCase{"NoPorts", [](SupportFacts& facts) { facts.Ports.clear(); }, {"Последовательных портов не найдено.\n"}},
        ReportCase{"FrameSent",
                   [](SupportFacts& facts) {
                       // The bytes include 00 and 0A to show that each is printed as two digits,
                       // leading zero included.
                       HistoryEntry sent = Entry(HistoryEvent::Sent, 7, {0x87, 0x00, 0x0A, 0xFF});
                       // Adds the part about the awaited answer to the entry's line.
                       sent.Expected = 32;
                       facts.Entries = {sent};
                   },
                   {"      1234  2027-01-03T18:13:20.250Z  отправлен #7, 4 байт, ждёт ответ 32 байт: 87 00 0A FF\n",
                    "последние 1 записей"}},
        ReportCase{"ReplyMasked",
                   [](SupportFacts& facts) {
                       HistoryEntry reply = Entry(HistoryEvent::Reply, 7, {0x2A, 0xF8, 0x00, 0x00});
                       // Masks the last two of four bytes. They hold 0, so printing them as 00
                       // would look like real data; the report must show ** instead.
                       reply.Masked.set(2);
                       reply.Masked.set(3);
                       facts.Entries = {reply};
                   },
                   {"ответ на #7, 4 байт: 2A F8 ** **\n"}},
        ReportCase{"EveryRefusal",
                   [](SupportFacts& facts) {
                       // One entry for each reason the case names, in a single report. The dropped
                       // run has a count of 5 and no bytes, so its line must end after the count,
                       // without a colon.
                       facts.Entries = {Refused(RunRefusal::WrongLength, {0x01, 0x02}),
                                        Refused(RunRefusal::Implausible, {0x03}),
                                        Refused(RunRefusal::DroppedUnread, {}, 5),
                                        Refused(RunRefusal::Probation, {0x04}),
                                        Refused(RunRefusal::NoAnswerAsked, {0x05}),
                                        Refused(RunRefusal::MoreInFrameTime, {0x06}),
                                        Refused(RunRefusal::EarlierOpening, {0x07}),
                                        Refused(RunRefusal::PortClosed, {0x08})};
                   },
                   {"отвергнут после #4 (неверная длина), 2 байт: 01 02\n",
                    "отвергнут после #4 (неправдоподобные байты), 1 байт: 03\n",
                    "отвергнут после #4 (байты сброшены непрочитанными), 5 байт\n",
                    "(испытательный срок после отвергнутого), 1 байт: 04\n", "(кадр ответа не ждал)",
                    "(за ним в то же время кадра пришли ещё байты)", "(ответ на кадр прошлого открытия порта)",
                    "(порт закрыт раньше, чем он закончился), 1 байт: 08\n"}},
        ReportCase{"LongRun",
                   [](SupportFacts& facts) { facts.Entries = {Refused(RunRefusal::WrongLength, {0xAB}, 300)}; },
                   {"300 байт: AB …ещё 299 байт не сохранено\n"}},
        ReportCase{"PortEvents",
                   [](SupportFacts& facts) {
                       HistoryEntry refused = Entry(HistoryEvent::Opened, 0, {});
                       // The one thing that tells a failed opening from a good one: the second
                       // Opened entry leaves Ok at its default and must read as opened.
                       refused.Ok = false;
                       facts.Entries = {refused, Entry(HistoryEvent::Opened, 0, {}), Entry(HistoryEvent::SendFailed, 9, {}),
                                        Entry(HistoryEvent::Vanished, 0, {}), Entry(HistoryEvent::Closed, 0, {})};
                       // The loss is told twice: by the Vanished entry in the history, and by this
                       // text on its own line with the system's words.
                       facts.Opening.LostText = "The device does not recognize the command.";
                   },
                   {"  порт не открыт\n", "  порт открыт\n", "ошибка передачи #9\n", "устройство порта пропало\n", "порт закрыт\n",
                    "Связь с устройством потеряна: The device does not recognize the command.\n"}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.label); });

} // namespace
