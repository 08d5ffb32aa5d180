/*
 * Builds up a record event by event. Begin sets running_ and End clears it; while it is set
 * samples_ is not empty, so back() is valid. Readings are only appended, and samples and gaps
 * refer to them by index.
 */
#include "record/Record.h"

#include <utility>

void Record::Begin(RecordTime time, std::string operatorName, std::string sampleName)
{
    *this = Record{};
    running_ = true;
    operator_ = std::move(operatorName);
    started_ = ended_ = time;
    StartSample(time, std::move(sampleName));
}

void Record::Add(const RecordReading& reading)
{
    if (!running_)
        return;
    readings_.push_back(reading);
    Sample& sample = samples_.back();
    sample.EndReading = readings_.size();
    sample.End = reading.Time;
    sample.Statistics.Add(reading);
}

void Record::MarkGap(RecordTime time)
{
    // After 3 readings a gap stores 3; a second call finds 3 again and returns, until a fourth
    // reading has come.
    if (!running_ || (!gaps_.empty() && gaps_.back().BeforeReading == readings_.size()))
        return;
    gaps_.push_back({time, readings_.size(), samples_.size() - 1});
}

void Record::NewSample(RecordTime time, std::string name)
{
    if (!running_)
        return;
    samples_.back().End = time;
    StartSample(time, std::move(name));
}

void Record::End(RecordTime time)
{
    if (!running_)
        return;
    running_ = false;
    samples_.back().End = time;
    ended_ = time;
}

void Record::StartSample(RecordTime time, std::string name)
{
    Sample sample;
    sample.Name = std::move(name);
    sample.Start = sample.End = time;
    sample.FirstReading = sample.EndReading = readings_.size();
    samples_.push_back(std::move(sample));
}
