// A record's journal: any bytes are read back or refused without a crash;
// what is read is an ended record whose samples share out its readings, and
// each reading written again as a line reads back the same.
#include "record/JournalLine.h"
#include "record/JournalReading.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const JournalContent content = ParseRecordJournal(std::string_view(reinterpret_cast<const char*>(data), size));
    if (content.CompleteBytes > size || content.TornTail != (content.CompleteBytes < size))
        std::abort();
    if (content.Failure)
        return 0;
    const Record& record = content.Read;
    if (record.Running() || record.Samples().empty())
        std::abort();
    std::size_t next = 0;
    for (const Record::Sample& sample : record.Samples()) {
        if (sample.FirstReading != next || sample.EndReading < next
            || sample.Statistics.Count != sample.EndReading - sample.FirstReading)
            std::abort();
        next = sample.EndReading;
    }
    if (next != record.Readings().size())
        std::abort();
    for (const RecordReading& reading : record.Readings()) {
        const std::string line = JournalLine({.What = JournalEvent::Kind::Reading, .Reading = reading});
        const std::optional<JournalEvent> again = ParseJournalLine(std::string_view(line).substr(0, line.size() - 1));
        if (!again || !(again->Reading == reading))
            std::abort();
    }
    return 0;
}
