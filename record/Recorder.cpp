/*
 * Runs a recording as a sequence of events, each going through Write() to the journal and then, if
 * that worked, into the record. Whether a recording is on is the journal's open state alone; no
 * separate flag exists. A single-shot timer syncs the journal after writes, and a failed write or
 * sync goes to Fail(), which ends everything in one place.
 */
#include "record/Recorder.h"

#include "record/JournalLine.h"

#include <QDir>

#include <cerrno>
#include <utility>

namespace {

// A power cut loses at most this much of what was written.
constexpr int SyncIntervalMs = 1000;

// Attempt 0 gives the plain name, attempt 1 the suffix "-2" and attempt 99 "-100".
QString JournalFileName(RecordTime time, int attempt)
{
    QString name = QStringLiteral("record-") + time.Local().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (attempt > 0)
        name += QStringLiteral("-%1").arg(attempt + 1);
    return name + QStringLiteral(".journal");
}

} // namespace

Recorder::Recorder(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder))
{
    syncTimer_.setSingleShot(true);
    syncTimer_.setInterval(SyncIntervalMs);
    connect(&syncTimer_, &QTimer::timeout, this, &Recorder::Sync);
}

Recorder::~Recorder()
{
    // No end event is written here, so a recorder destroyed while recording leaves an unfinished
    // journal.
    if (Recording())
        Sync();
}

JournalFailure Recorder::Start(RecordTime time, std::string operatorName, std::string sampleName)
{
    // Whether this Stop() succeeds or fails, the old journal is closed afterwards and the new one
    // can be created.
    if (Recording())
        Stop(time);
    QDir().mkpath(folder_);
    JournalFailure failure;
    // Two records started within a second get names of their own.
    for (int attempt = 0; attempt < 100; ++attempt) {
        failure = journal_.Create(QDir(folder_).filePath(JournalFileName(time, attempt)));
        // Only a name already taken is worth another attempt; success and every other error leave
        // the loop.
        if (failure.SystemError != EEXIST)
            break;
    }
    if (failure)
        return failure;
    JournalEvent begin{.What = JournalEvent::Kind::Begin, .Time = time,
                       .Operator = JournalName(std::move(operatorName)), .Name = JournalName(std::move(sampleName))};
    if (failure = journal_.Write(begin); failure) {
        journal_.Close();
        return failure;
    }
    // The record is replaced only once the Begin line is written, so a failed Start() leaves the
    // previous one in Current().
    record_.Begin(time, begin.Operator, begin.Name);
    syncTimer_.start();
    emit Changed();
    return {};
}

void Recorder::Add(const RecordReading& reading)
{
    if (Write({.What = JournalEvent::Kind::Reading, .Time = reading.Time, .Reading = reading})) {
        record_.Add(reading);
        emit Changed();
    }
}

void Recorder::MarkGap(RecordTime time)
{
    // Once per loss, as the record keeps it.
    const std::vector<Record::Gap>& gaps = record_.Gaps();
    // With 5 readings and a last gap before reading 5, nothing has come since that gap and the
    // call is ignored; after a sixth reading a new gap is accepted.
    if (!gaps.empty() && gaps.back().BeforeReading == record_.Readings().size())
        return;
    if (Write({.What = JournalEvent::Kind::Gap, .Time = time})) {
        record_.MarkGap(time);
        emit Changed();
    }
}

void Recorder::NewSample(RecordTime time, std::string name)
{
    // Passed through JournalName() once, before both uses, so the journal and the record get the
    // same text.
    name = JournalName(std::move(name));
    if (Write({.What = JournalEvent::Kind::Sample, .Time = time, .Name = name})) {
        record_.NewSample(time, std::move(name));
        emit Changed();
    }
}

void Recorder::Stop(RecordTime time)
{
    // On failure Fail() has already closed the journal, ended the record and sent the signals.
    if (!Write({.What = JournalEvent::Kind::End, .Time = time}))
        return;
    record_.End(time);
    syncTimer_.stop();
    const JournalFailure failure = journal_.Sync();
    // Closed before the signals go out, even if the sync failed, so a slot sees Recording() false.
    journal_.Close();
    if (failure)
        emit Failed(failure);
    emit Changed();
}

bool Recorder::Write(const JournalEvent& event)
{
    if (!Recording())
        return false;
    if (const JournalFailure failure = journal_.Write(event)) {
        Fail(failure, event.What == JournalEvent::Kind::Reading ? event.Reading.Time : event.Time);
        return false;
    }
    // A running timer is not restarted: readings every 500 ms would otherwise push a 1000 ms sync
    // off forever.
    if (!syncTimer_.isActive())
        syncTimer_.start();
    return true;
}

void Recorder::Sync()
{
    if (const JournalFailure failure = journal_.Sync())
        Fail(failure, RecordTime::Now());
}

void Recorder::Fail(const JournalFailure& failure, RecordTime time)
{
    syncTimer_.stop();
    // What was written stays: the journal is left unfinished, to be offered
    // at the next start, and the record ends where it stopped.
    journal_.Sync();
    // Closing comes before the signals, so their receivers find the recording over and may start
    // another.
    journal_.Close();
    record_.End(time);
    emit Failed(failure);
    emit Changed();
}
