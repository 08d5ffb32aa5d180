/*
 * Supplies fixed journal texts that join into a whole journal as Head, any number of Line, then
 * EndLine, and a builder and a comparison for records made in code.
 */
#pragma once
// What the journal tests share: journal lines as the format has them, readings,
// and the comparison of two records.
#include "record/Record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace record_testing {

// Fields are separated by tabs; after the event's name come UTC milliseconds and the offset in
// seconds, 10800 being three hours east.
inline const std::string Head = "vlagomer-record-journal 1\nbegin\t1800000000000\t10800\tОператор\tПроба 1\n";
inline const std::string Line = "reading\t1800000000500\t10800\t1.25\t-20.5\t1\t1\t0.42\t0.5\n";
inline const std::string EndLine = "end\t1800000001000\t10800\n";

// Zero or fewer times gives an empty string.
inline std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Only time, W and temperature vary; the offset matches the one in the texts above.
inline RecordReading At(std::int64_t ms, double w, double temperature)
{
    return {.Time = {ms, 10800}, .W = w, .Temperature = temperature, .Grade = 7, .A = 1.125, .B = -0.42, .C = 0.5};
}

// What a record holds, each reading exactly.
inline void ExpectSameRecord(const Record& read, const Record& written)
{
    EXPECT_EQ(read.Operator(), written.Operator());
    EXPECT_EQ(read.Started(), written.Started());
    EXPECT_EQ(read.Readings(), written.Readings());
    // A differing count leaves the function here, so the loop cannot index past the shorter list.
    ASSERT_EQ(read.Samples().size(), written.Samples().size());
    for (std::size_t i = 0; i < read.Samples().size(); ++i) {
        const Record::Sample& r = read.Samples()[i];
        const Record::Sample& w = written.Samples()[i];
        EXPECT_EQ(r.Name, w.Name);
        EXPECT_EQ(r.Start, w.Start);
        EXPECT_EQ(r.End, w.End);
        EXPECT_EQ(r.FirstReading, w.FirstReading);
        EXPECT_EQ(r.EndReading, w.EndReading);
        // A sample without readings has NaN figures, which differ even from themselves, so only
        // the count can be compared for every sample.
        EXPECT_EQ(r.Statistics.Count, w.Statistics.Count);
    }
    ASSERT_EQ(read.Gaps().size(), written.Gaps().size());
    for (std::size_t i = 0; i < read.Gaps().size(); ++i) {
        EXPECT_EQ(read.Gaps()[i].Time, written.Gaps()[i].Time);
        EXPECT_EQ(read.Gaps()[i].BeforeReading, written.Gaps()[i].BeforeReading);
        EXPECT_EQ(read.Gaps()[i].Sample, written.Gaps()[i].Sample);
    }
}

} // namespace record_testing
