#pragma once
// The main window: every control of the program, under the names the rest of
// the program uses for them, and the event handlers. What each handler does
// is kept in a file of its own feature; this class binds them.
#include "app/FileDialogPerUse.h"
#include "app/RememberedChoices.h"
#include "grades/GradeRecord.h"
#include "grades/GradeTransfer.h"
#include "link/ExchangeScheduler.h"
#include "link/SerialLink.h"
#include "link/TickSchedule.h"
#include "platform/controls/AutoSizeLabel.h"
#include "platform/controls/PanelStatusBar.h"
#include "platform/controls/StringGrid.h"
#include "platform/controls/TextList.h"

#include "platform/WinTypes.h"
#include "protocol/InstrumentStatus.h"
#include "protocol/StatusReadings.h"

#include <QWidget>

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class PortReturnWatch;
class RecordPage;
class QTimer;
class QToolButton;

constexpr int CalibrationInputCount = 6;

inline const char* const NoLinkText = "Нет связи с прибором";
inline const QString WindowTitle = QStringLiteral("Влагомер 'эталонный мобильный ");
// A calibration or service command clicked while the port is closed.
inline const char* const CommandPortClosedText = "Порт закрыт: команда не отправлена";

class MainWindow : public QWidget {
public:
    // The choices remembered from the last run are offered, and the new ones
    // kept, in `choices`. The page "Запись" keeps its journals in
    // `recordFolder`; without one it records nothing.
    explicit MainWindow(RememberedChoices choices = {}, QString recordFolder = {});
    ~MainWindow() override;

    // The size the window and its controls were laid out for.
    static constexpr QSize DesignedSize{1338, 647};
    // Opens inside `area`, a screen's available area: at DesignedSize where
    // the area holds it; smaller where not, its pages then scroll.
    void fitInto(const QRect& area);

    // Window and pages.
    PanelStatusBar* statusBar;
    // Holds the pages at no less than their designed size; scrolls them in a
    // window smaller than that.
    QScrollArea* pageScroller;
    QTabWidget* pages;
    QWidget* indicationPage; // "Индикация"
    QWidget* gradePage; // "Сорт нефти"
    RecordPage* recordPage; // "Запись"

    // "Индикация", shown.
    AutoSizeLabel* waterReading;
    AutoSizeLabel* linkStatusLabel;
    QLineEdit* gradeNumberIndicator;
    QLabel* gradeNumberCaption;
    QLineEdit* gradeCountIndicator;
    QLabel* gradeCountCaption;
    QLineEdit* ktIndicator;
    QLabel* ktCaption;
    QLineEdit* wmaxIndicator;
    QLabel* wmaxCaption;
    QLineEdit* ubIndicator;
    QLabel* ubCaption;
    QLineEdit* temperatureIndicator;
    QLabel* temperatureCaption;
    QLineEdit* coefAIndicator;
    QLabel* coefACaption;
    QLineEdit* coefBIndicator;
    QLabel* coefBCaption;
    QLineEdit* coefCIndicator;
    QLabel* coefCCaption;
    QLabel* makerCaption;
    QLabel* instrumentPicture;
    QComboBox* portNameBox;
    QToolButton* portButton;
    // Under the port button: why the port would not open, until the next
    // click; that it was opened again after a replug, for a few seconds.
    QLabel* portNoticeLine;
    static constexpr int ReopenNoticeMs = 6000;

    // "Индикация", hidden.
    QLineEdit *dtIndicator, *u1ZeroIndicator, *u2ZeroIndicator, *u1Indicator, *u2Indicator, *n1Indicator, *n2Indicator, *n3Indicator, *kIndicator;
    QLineEdit *serialNumberInput, *monthInput, *yearInput, *newAccessCodeInput;
    QPushButton *copyIdentButton, *writeIdentButton;
    QLineEdit *dtInput, *u1ZeroInput, *u2ZeroInput;
    QPushButton *copyZeroButton, *writeZeroButton, *clearInstrumentTableButton;
    QGroupBox* calibrationPanel;
    QLabel *receivedCaption, *setCaption;
    QLineEdit *coefAInput, *coefBInput, *coefCInput, *ktInput, *wmaxInput, *ubInput; // tags 0 to 5
    QPushButton *copyCalibrationButton, *writeCoefAButton, *calibrationDefaultsButton;
    QGroupBox* writeAllPanel;
    QPushButton* writeAllButton;
    QGroupBox* portSettingsPanel;
    QLabel *portNumberCaption, *baudRateCaption;
    QComboBox* baudRateBox;
    QCheckBox *dtrBox, *rtsBox;
    QLabel *dtCaption, *u1ZeroCaption, *n1Caption, *u1Caption, *n2Caption, *u2Caption, *serialNumberCaption, *monthCaption, *yearCaption, *spareYearCaption;

    // "Сорт нефти", shown.
    QToolButton *readFromInstrumentButton, *writeToInstrumentButton, *loadFileButton, *saveFileButton;
    StringGrid* gradeGrid;
    AutoSizeLabel* gradeStatusLine;
    // Shown while a transfer runs or waits for the port: stops it.
    QPushButton* stopTransferButton;
    QLabel* accessCodeCaption;
    QLineEdit* accessCodeInput;

    // "Сорт нефти", hidden.
    QToolButton* clearGridButton;
    TextList *fileLinesList, *coefAList, *gradeNameList, *coefBList, *coefCList;
    QLabel* spareLabel;
    QPushButton* spareButton;

    // On the window outside the pages, hidden.
    QGroupBox* rawTransferPanel;
    QLabel *rawInputCaption, *rawReceivedCaption;
    QLineEdit* rawInput;
    TextList* rawReceivedList;
    QPushButton *rawSendButton, *rawClearButton;
    QGroupBox* fileOutputPanel;
    QLabel *fileNameCaption, *fileNameLabel;
    QCheckBox* fileOutputBox;

    // Without a place on screen.
    QTimer* exchangeTimer;
    // Built for each use; they start in the folder used last, or the Sorts folder.
    FileDialogPerUse openDialog;
    FileDialogPerUse saveDialog;
    // The service window's report for support; it starts in the documents folder.
    FileDialogPerUse supportReportDialog;

    // Start-up and shutdown.
    void onClose(QObject* sender);
    // Ended from outside, with nobody there to answer a question: typed edits
    // not saved go to the recovery file, then the window closes as on
    // "Закрыть", its port closed. The next start offers them back.
    void closeUnattended();

    // Port control and exchange.
    void onPortButtonClicked(QObject* sender);
    // portNameBox's list: its own items, then the serial devices found under
    // portDiscoveryRoot; run each time the list drops down.
    void refreshPortList();
    std::filesystem::path portDiscoveryRoot = "/";
    // At the program's start: with no port remembered, the first USB serial
    // adapter found under portDiscoveryRoot is offered in place of "COM1".
    // The list keeps its own names.
    void offerFoundAdapter();
    // The port the box names: a device shown by what it is ("USB-SERIAL
    // CH340 (COM5)") opens by its name ("COM5"); typed text as it stands.
    QString chosenPortName() const;
    void onExchangeTick(QObject* sender);
    // Opens the port again when its device comes back under the same name,
    // while the user keeps it open.
    PortReturnWatch* portReturnWatch = nullptr;
    // Run on this thread by the receive worker with each reply and by a send
    // worker after its write.
    void handleReply(const ReceivedReply& reply);
    void showSendResult(std::uint64_t sequence, bool ok);

    // Indication.
    void onIndicatorKeyPress(QObject* sender, QChar& key);
    void showStatusFrame(StatusBytes frame);
    // Without a link the readings stay, dimmed, until the next status frame.
    void showReadingsStale(bool stale);
    bool readingsStale() const { return readingsStale_; }

    // Calibration and service commands.
    void onCalibrationInputChanged(QObject* sender);
    void onCalibrationInputKeyPress(QObject* sender, QChar& key);
    void onCopyCalibrationClicked(QObject* sender);
    void onWriteCoefAClicked(QObject* sender);
    void onWriteAllClicked(QObject* sender);
    void onCalibrationDefaultsClicked(QObject* sender);
    void onClearInstrumentTableClicked(QObject* sender);
    void onCopyZeroClicked(QObject* sender);
    void onWriteZeroClicked(QObject* sender);
    void onCopyIdentClicked(QObject* sender);
    void onWriteIdentClicked(QObject* sender);

    // Grade table.
    void resetGradeTable();
    // Columns 1 to 4 (name, A, B, C) of a data row.
    GradeRecord gradeRow(int row) const;
    void setGradeRow(int row, const GradeRecord& record);
    void onClearGridClicked(QObject* sender);
    // Words of what keeps a cell's text from being uploaded; empty when nothing does.
    static QString gradeCellFault(int column, const QString& text);
    void onGradeGridDrawCell(QObject* sender, int column, int row, const QRect& rect, GridDrawState state);
    void onGradeGridKeyPress(QObject* sender, QChar& key);
    void onGradeGridSelectCell(QObject* sender, int column, int row);

    // Grade list files.
    void onSaveFileClicked(QObject* sender);
    void onLoadFileClicked(QObject* sender);
    // Whether the grid holds typed edits neither saved to a file nor
    // uploaded since; a download or a loaded file starts clean as well.
    bool gradeTableUnsaved() const { return gradeTableUnsaved_; }

    // Grade table transfer.
    void onReadFromInstrumentClicked(QObject* sender);
    void onWriteToInstrumentClicked(QObject* sender);
    void handleGradeReply(const ReceivedReply& reply);
    void onStopTransferClicked(QObject* sender);
    // The stop button while a transfer runs, and the hint while it waits for
    // the port to open; run whenever a transfer or the port changes.
    void showTransferState();
    // The grade page's status line; a long text wraps, and the access code
    // below it moves down to make room.
    void showGradeStatus(const QString& text);
    // The file the grid holds, named in the title; empty: none, the grid
    // holds the instrument's table or what was typed. A message of an
    // earlier save goes.
    void showGridFile(const QString& path);

    // Service panels.
    void onDtrClicked(QObject* sender);
    void onRtsClicked(QObject* sender);
    void onRawSendClicked(QObject* sender);
    void onRawClearClicked(QObject* sender);
    void onFileOutputClicked(QObject* sender);

    // Service mode: a second window that shows the hidden service controls
    // themselves (these very objects, moved there). Null unless opened.
    QWidget* serviceWindow = nullptr;
    void openServiceWindow();
    // "Сведения для поддержки…": the report copied to the clipboard and saved
    // where the user chooses; what became of it, for the service window.
    QString saveSupportReport();

    // The serial link, the exchange on it and what the instrument told.
    SerialLink& link() { return link_; }
    ExchangeScheduler& exchange() { return exchange_; }
    // When exchangeTimer's next firing is due, and what it stands for.
    const TickSchedule& tickSchedule() const { return tickSchedule_; }
    InstrumentStatus& instrument() { return instrument_; }
    GradeTransfer& gradeTransfer() { return *gradeTransfer_; }
    // Whether the calibration input tagged `tag` holds a number.
    bool calibrationInputValid(int tag) const { return inputValid_.at(static_cast<std::size_t>(tag)); }
    int selectedColumn() const { return selectedColumn_; }
    // Where the grade list files go: the folder Sorts beside the program when
    // that folder is the user's own, otherwise in the user's documents.
    const QString& sortsFolder() const { return sortsFolder_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildIndicationPage();
    void buildGradePage();
    void buildServicePanels();
    void bindHandlers();
    // Tab order, the readings out of it, and the keys of the grade buttons.
    void arrangeKeyboard();
    // What a screen reader calls the fields: their captions, or names of their own.
    void nameControls();
    void installLinkHandOvers();
    void explainPortFailure(DWORD error);
    void endLink();
    void onPortReopened();
    // The ticks from now on: the first in 250 ms.
    void startTicks();
    // A firing of exchangeTimer: the tick, then the next one on tickSchedule_.
    void onExchangeTimer();
    // Once work has been staged: restarts ticks that rested on a gone device,
    // and brings back a work tick skipped for want of work.
    void wakeExchangeForWork();
    void writeGradeTableHeader();
    void buildTransfer();
    // The save of "Сохранить на ПК"; false when nothing was written.
    bool saveGradeTable();
    // The named rows put in from row 1, the rest back to their defaults.
    void fillGradeTable(const std::vector<std::string>& lines);
    void keepForRecovery();
    // Asked once the window runs, when the last run left a recovery file.
    void offerRecovery();
    // Asked before unsaved edits would be lost, by closing the window, a load
    // or a download; false keeps them and the window as they are.
    bool mayReplaceGradeTable();
    // Shows the dialog in the folder it used last, or in the Sorts folder,
    // made if missing; the folder it ends in is remembered.
    std::optional<QString> chooseGradeFile(FileDialogPerUse& dialog);
    // The remembered port, dialog folders and window position, where they
    // still apply.
    void offerRememberedChoices();
    // The frame the window system draws around the window, as far as it is
    // known before the window is shown.
    QMargins frameMargins();

    SerialLink link_;
    InstrumentStatus instrument_;
    ExchangeScheduler exchange_{link_, instrument_};
    TickSchedule tickSchedule_;
    std::unique_ptr<GradeTransferSide> transferSide_;
    std::unique_ptr<GradeTransfer> gradeTransfer_;
    // The latest tick let the ticks rest: no next one is timed.
    bool resting_ = false;
    bool gradeTableUnsaved_ = false;
    bool closingUnattended_ = false;
    bool readingsStale_ = false;
    // Whether each calibration input holds a number, by its tag.
    std::array<bool, CalibrationInputCount> inputValid_{};
    // The grid column of the selected cell: what a key typed there may be.
    int selectedColumn_ = 0;
    QString sortsFolder_;
    RememberedChoices choices_;
    QString recordFolder_;
};

