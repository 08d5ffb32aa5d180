/*
 * Checks how a record cuts a stream of events into samples and gaps. Each table row is a script of
 * one-letter events played one second apart into a fresh record; the samples and gaps that result
 * are copied into plain rows and compared whole with the expected ones. A second test looks at the
 * times of samples, which the table leaves out.
 */
#include "record/Record.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Begin "a", Add, Gap, New "name", End; each at the next second.
struct Event {
    char Kind;
    const char* Name = "";
};

// Readings from First up to but not including End belong to the sample. Count comes from the
// sample's statistics and not from the range, so the two check each other.
struct SampleRange {
    std::string Name;
    std::size_t First, End, Count;
    bool operator==(const SampleRange&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SampleRange& s)
{
    return os << s.Name << " [" << s.First << ", " << s.End << ") n=" << s.Count;
}

struct RecordCase {
    const char* Name;
    std::vector<Event> Events;
    std::vector<SampleRange> Samples;
    std::vector<std::pair<std::size_t, std::size_t>> Gaps; // before reading, in sample
    std::size_t Readings;
    bool Running;
};

void PrintTo(const RecordCase& row, std::ostream* os) { *os << row.Name; }

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, CutsReadingsIntoSamplesAndGaps)
{
    Record record;
    std::int64_t ms = 1'800'000'000'000;
    for (const Event& e : GetParam().Events) {
        // The clock moves on before each event, also for one the record ignores, so no two share a
        // time.
        const RecordTime time{ms += 1000, 10800};
        switch (e.Kind) {
        case 'B': record.Begin(time, "Петров", e.Name); break;
        case 'A': record.Add({.Time = time, .W = double(record.Readings().size())}); break;
        case 'G': record.MarkGap(time); break;
        case 'N': record.NewSample(time, e.Name); break;
        case 'E': record.End(time); break;
        }
    }
    std::vector<SampleRange> samples;
    for (const Record::Sample& s : record.Samples())
        samples.push_back({s.Name, s.FirstReading, s.EndReading, s.Statistics.Count});
    std::vector<std::pair<std::size_t, std::size_t>> gaps;
    for (const Record::Gap& g : record.Gaps())
        gaps.push_back({g.BeforeReading, g.Sample});

    EXPECT_EQ(samples, GetParam().Samples);
    EXPECT_EQ(gaps, GetParam().Gaps);
    EXPECT_EQ(record.Readings().size(), GetParam().Readings);
    EXPECT_EQ(record.Running(), GetParam().Running);
}

// A gap is a pair: the index of the reading it precedes and the sample in which it was marked.
// Marks with no reading between them fold into one, so A G G G A G A leaves gaps before readings 1
// and 2. That holds across a new sample too: A G N G A gives just {1, 0}, while A N G A gives {1,
// 1}. An empty sample keeps its place with First equal to End, as in {"2", 1, 1, 0}.
INSTANTIATE_TEST_SUITE_P(
    Events, RecordTest,
    ::testing::Values(
        RecordCase{"nothing_before_begin", {{'A'}, {'G'}, {'N', "x"}, {'E'}}, {}, {}, 0, false},
        RecordCase{"one_sample_running", {{'B', "1"}, {'A'}, {'A'}}, {{"1", 0, 2, 2}}, {}, 2, true},
        RecordCase{"two_samples",
                   {{'B', "1"}, {'A'}, {'A'}, {'N', "2"}, {'A'}, {'E'}},
                   {{"1", 0, 2, 2}, {"2", 2, 3, 1}}, {}, 3, false},
        RecordCase{"empty_sample_between",
                   {{'B', "1"}, {'A'}, {'N', "2"}, {'N', "3"}, {'A'}, {'E'}},
                   {{"1", 0, 1, 1}, {"2", 1, 1, 0}, {"3", 1, 2, 1}}, {}, 2, false},
        RecordCase{"one_gap_per_loss",
                   {{'B', "1"}, {'A'}, {'G'}, {'G'}, {'G'}, {'A'}, {'G'}, {'A'}},
                   {{"1", 0, 3, 3}}, {{1, 0}, {2, 0}}, 3, true},
        RecordCase{"gap_before_first_reading",
                   {{'B', "1"}, {'G'}, {'A'}}, {{"1", 0, 1, 1}}, {{0, 0}}, 1, true},
        RecordCase{"gap_across_new_sample",
                   {{'B', "1"}, {'A'}, {'G'}, {'N', "2"}, {'G'}, {'A'}},
                   {{"1", 0, 1, 1}, {"2", 1, 2, 1}}, {{1, 0}}, 2, true},
        RecordCase{"gap_in_new_sample_before_its_first_reading",
                   {{'B', "1"}, {'A'}, {'N', "2"}, {'G'}, {'A'}},
                   {{"1", 0, 1, 1}, {"2", 1, 2, 1}}, {{1, 1}}, 2, true},
        RecordCase{"nothing_after_end",
                   {{'B', "1"}, {'A'}, {'E'}, {'A'}, {'G'}, {'N', "2"}},
                   {{"1", 0, 1, 1}}, {}, 1, false},
        RecordCase{"begin_again_starts_afresh",
                   {{'B', "1"}, {'A'}, {'G'}, {'E'}, {'B', "7"}, {'A'}},
                   {{"7", 0, 1, 1}}, {}, 1, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RecordTimes, SamplesEndWhereTheNextStarts)
{
    Record record;
    record.Begin({1000, 3600}, "Петров", "1");
    record.Add({.Time = {1500, 3600}, .W = 1});
    // While a sample is running its end is the time of its last reading. NewSample then moves it
    // to the moment of the cut, 2000, so that no time lies between two samples.
    EXPECT_EQ(record.Samples()[0].End, (RecordTime{1500, 3600}));
    record.NewSample({2000, 3600}, "2");
    record.End({3000, 7200});
    EXPECT_EQ(record.Samples()[0].End, (RecordTime{2000, 3600}));
    EXPECT_EQ(record.Samples()[1].Start, (RecordTime{2000, 3600}));
    EXPECT_EQ(record.Samples()[1].End, (RecordTime{3000, 7200}));
    EXPECT_EQ(record.Started(), (RecordTime{1000, 3600}));
    EXPECT_EQ(record.Ended(), (RecordTime{3000, 7200}));
    EXPECT_EQ(record.Operator(), "Петров");
}

} // namespace
