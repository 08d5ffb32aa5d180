#pragma once
// What was recorded, in memory: the readings in the order they came, cut into
// samples, with the moments the link was lost. No I/O: the journal writes
// the same events and reads them back into one of these.
#include "record/RecordReading.h"
#include "record/SampleStatistics.h"

#include <cstddef>
#include <string>
#include <vector>

class Record {
public:
    struct Sample {
        std::string Name;
        // End: when the sample was ended, or its last reading while it runs.
        RecordTime Start, End;
        std::size_t FirstReading = 0, EndReading = 0; // [First, End) of Readings()
        SampleStatistics Statistics;
    };
    // The link was lost at Time, in the sample of that index; readings
    // resume at BeforeReading.
    struct Gap {
        RecordTime Time;
        std::size_t BeforeReading = 0;
        std::size_t Sample = 0;
    };

    // Starts afresh, dropping whatever was recorded before.
    void Begin(RecordTime time, std::string operatorName, std::string sampleName);
    // To the running sample. Add, MarkGap, NewSample and End do nothing
    // unless Running().
    void Add(const RecordReading& reading);
    // Once per loss: a second call before the next reading does nothing.
    void MarkGap(RecordTime time);
    // Ends the running sample and starts the next.
    void NewSample(RecordTime time, std::string name);
    void End(RecordTime time);

    bool Running() const { return running_; }
    // Begun, running or ended.
    bool Begun() const { return !samples_.empty(); }
    const std::string& Operator() const { return operator_; }
    RecordTime Started() const { return started_; }
    // When End was called; Started() until then.
    RecordTime Ended() const { return ended_; }
    const std::vector<RecordReading>& Readings() const { return readings_; }
    // The last one is the running one while Running().
    const std::vector<Sample>& Samples() const { return samples_; }
    const std::vector<Gap>& Gaps() const { return gaps_; }

private:
    void StartSample(RecordTime time, std::string name);

    bool running_ = false;
    std::string operator_;
    RecordTime started_, ended_;
    std::vector<RecordReading> readings_;
    std::vector<Sample> samples_;
    std::vector<Gap> gaps_;
};
