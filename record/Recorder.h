#pragma once
// What the window and vlagomer-cli hold while recording: the record in
// memory and its journal on disk, kept alike. Each event goes to the journal
// first and into the record once written, so the record never holds what
// the journal lost. A journal that fails (full disk, folder not writable)
// stops the recording: Failed() tells the file and the reason, and the
// record keeps every reading written before.
#include "record/JournalFailure.h"
#include "record/Record.h"
#include "record/RecordJournal.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

class Recorder : public QObject {
    Q_OBJECT
public:
    // Journals go into `folder` (RecordJournalFolder() for the program).
    explicit Recorder(QString folder, QObject* parent = nullptr);
    ~Recorder() override;

    // A new journal "record-yyyy-MM-dd_HH-mm-ss.journal" (local start time),
    // made with the folder if missing. On failure nothing is recording.
    JournalFailure Start(RecordTime time, std::string operatorName, std::string sampleName);
    // Add, MarkGap, NewSample and Stop do nothing unless Recording().
    void Add(const RecordReading& reading);
    void MarkGap(RecordTime time);
    void NewSample(RecordTime time, std::string name);
    // Writes the end, syncs and closes the journal.
    void Stop(RecordTime time);

    bool Recording() const { return journal_.IsOpen(); }
    // The record being made, or the last one (stays after Stop or a failure).
    const Record& Current() const { return record_; }
    QString JournalPath() const { return journal_.Path(); }

signals:
    // After an event is in the record.
    void Changed();
    // Recording stopped: the journal failed.
    void Failed(const JournalFailure& failure);

private:
    bool Write(const JournalEvent& event);
    void Sync();
    void Fail(const JournalFailure& failure, RecordTime time);

    QString folder_;
    Record record_;
    RecordJournal journal_;
    QTimer syncTimer_;
};
