#pragma once
// The page "Запись": recording the readings of every status frame into a
// record cut into samples, the plot of W and temperature, the table of the
// samples' figures, and saving the record as CSV. While the page is hidden a
// reading costs only its place in the record; the table and the plot catch
// up when it is shown, and are brought up to date at most twice a second.
#include "app/FileDialogPerUse.h"
#include "app/RecordComparison.h"
#include "app/RecordPlot.h"
#include "app/RememberedChoices.h"
#include "protocol/StatusReadings.h"
#include "record/Record.h"
#include "record/Recorder.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

// Told when recording is started with the port closed.
inline const char* const RecordPortClosedText =
    "Порт закрыт: запись не начата. Откройте порт на странице «Индикация».";
// The file types of "Сохранить запись…".
inline const char* const ExcelCsvFilter = "CSV для Excel (;) (*.csv)";
inline const char* const Rfc4180CsvFilter = "CSV (RFC 4180) (*.csv)";

class RecordPage : public QWidget {
public:
    static constexpr int RefreshIntervalMs = 500;
    // The samples table's columns.
    enum Column { NameColumn, StartColumn, EndColumn, CountColumn, MeanColumn, SpreadColumn, MinColumn, MaxColumn,
                  TemperatureColumn, ColumnCount };

    // Journals go into `journalFolder`; without one nothing is recorded.
    // `portOpen` tells whether the port is open: recording starts only then.
    RecordPage(QString journalFolder, RememberedChoices choices, std::function<bool()> portOpen,
               QWidget* parent = nullptr);

    QPushButton* recordButton; // "Начать запись" / "Остановить запись"
    QLabel* sampleCaption;
    QLineEdit* sampleInput;
    QPushButton* newSampleButton;
    QLabel* operatorCaption;
    QLineEdit* operatorInput;
    QPushButton* saveButton;
    QRadioButton* lastMinutesButton;
    QRadioButton* wholeRecordButton;
    RecordPlot* plot;
    QLabel* readoutLine;
    QTableWidget* samplesTable;
    RecordComparison* comparison; // the process meter's columns of the table, the protocol
    QLabel* stateLine;

    // A status frame of the open port: a reading while recording.
    void addStatusFrame(StatusBytes frame);
    // The link is lost (no answer, the port closed, its device gone): the
    // record holds a gap until the next status frame.
    void linkLost();
    bool recording() const { return recorder_.Recording(); }
    // The record shown: the one being made or made last, or one opened.
    const Record& record() const { return opened_ ? *opened_ : recorder_.Current(); }
    const QString& journalFolder() const { return journalFolder_; }
    // Asked at the start: a record left unfinished by an earlier run (a
    // crash, a power cut) is offered, and shown if wanted.
    void offerUnfinished();
    // Ends a running record, as "Остановить запись" does.
    void stopRecording();
    // The table and the plot as the record stands now.
    void refresh();

    void onRecordClicked(QObject* sender);
    void onNewSampleClicked(QObject* sender);
    void onSaveClicked(QObject* sender);
    FileDialogPerUse saveDialog;

    // The name the next sample gets after `name`: its last number counted on
    // ("Проба 2" after "Проба 1"), else " 2" added.
    static QString NextSampleName(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void startRecording();
    QString sampleName();
    void showSample(int row, const Record::Sample& sample);
    void showState();
    void showRecord();
    void recordingFailed(const JournalFailure& failure);

    QString journalFolder_;
    RememberedChoices choices_;
    std::function<bool()> portOpen_;
    Recorder recorder_;
    std::optional<Record> opened_;
    // What stateLine tells after the figures: a failure or a save.
    QString notice_;
    QTimer* refreshTimer_;
    // Readings, samples or gaps came since the page was last brought up to date.
    bool changed_ = false;
};
