#pragma once
// The page "Запись": recording the readings of every status frame into a
// record cut into samples, the plot of W and temperature, the table of the
// samples' figures, and saving the record as CSV. While the page is hidden a
// reading costs only its place in the record; the table and the plot catch
// up when it is shown, and are brought up to date at most twice a second.
#include "app/RecordComparison.h"
#include "app/RecordPlot.h"
#include "app/RememberedChoices.h"
#include "protocol/StatusReadings.h"
#include "record/Record.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

// Asked when recording is started with the port closed.
inline const char* const RecordPortClosedText =
    "Порт закрыт: запись не начата. Откройте порт на странице «Индикация».";

class RecordPage : public QWidget {
public:
    static constexpr int RefreshIntervalMs = 500;
    // The samples table's columns.
    enum Column { NameColumn, StartColumn, EndColumn, CountColumn, MeanColumn, SpreadColumn, MinColumn, MaxColumn,
                  TemperatureColumn, ColumnCount };

    // `portOpen` tells whether the port is open: recording starts only then.
    RecordPage(RememberedChoices choices, std::function<bool()> portOpen, QWidget* parent = nullptr);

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
    bool recording() const { return record_.Running(); }
    const Record& record() const { return record_; }
    // Ends a running record, as "Остановить запись" does.
    void stopRecording();
    // The table and the plot as the record stands now.
    void refresh();

    void onRecordClicked(QObject* sender);
    void onNewSampleClicked(QObject* sender);
    void onSaveClicked(QObject* sender);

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

    RememberedChoices choices_;
    std::function<bool()> portOpen_;
    Record record_;
    QTimer* refreshTimer_;
    // Readings, samples or gaps came since the page was last brought up to date.
    bool changed_ = false;
};
