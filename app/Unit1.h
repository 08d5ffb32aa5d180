#pragma once
// The main window: every control of the program, under the names the rest of
// the program uses for them, and the event handlers. What each handler does
// is kept in a file of its own feature; this class binds them.
#include "app/FileDialogPerUse.h"
#include "grades/GradeRecord.h"
#include "grades/GradeTransfer.h"
#include "platform/controls/AutoSizeLabel.h"
#include "platform/controls/PanelStatusBar.h"
#include "platform/controls/StringGrid.h"
#include "platform/controls/TextList.h"

#include "platform/WinTypes.h"

#include <QWidget>

#include <filesystem>
#include <memory>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class PortReturnWatch;
class QTimer;
class QToolButton;

class TForm1 : public QWidget {
public:
    TForm1();
    ~TForm1() override;

    // Window and pages.
    PanelStatusBar* StatusBar1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Индикация"
    QWidget* TabSheet2; // "Сорт нефти"

    // "Индикация", shown.
    AutoSizeLabel* lbWl;
    AutoSizeLabel* lb_connect;
    QLineEdit* edPNumb;
    QLabel* Label14;
    QLineEdit* edPq;
    QLabel* Label24;
    QLineEdit* edKt;
    QLabel* Label11;
    QLineEdit* edWmax;
    QLabel* Label12;
    QLineEdit* edVb;
    QLabel* Label10;
    QLineEdit* edTemper;
    QLabel* Label23;
    QLineEdit* edCoefA;
    QLabel* Label7;
    QLineEdit* edCoefB;
    QLabel* Label8;
    QLineEdit* edCoefC;
    QLabel* Label29;
    QLabel* Label9;
    QLabel* Image1;
    QComboBox* ComboBox1;
    QToolButton* SpeedButton1;

    // "Индикация", hidden.
    QLineEdit *edDt, *edU1_Z, *edU2_Z, *edU1, *edU2, *edN1, *edN2, *edN3, *edK;
    QLineEdit *edS, *edM, *edY, *edC;
    QPushButton *Button4, *Button5;
    QLineEdit *edDtIn, *edU1_ZIn, *edU2_ZIn;
    QPushButton *btCopyZ, *btZInp, *btTabClear;
    QGroupBox* GroupBox4;
    QLabel *Label17, *Label18;
    QLineEdit *edCoeffAIn, *edCoeffBIn, *edCoeffCIn, *edKtIn, *edWmaxIn, *edVbIn; // tags 0 to 5
    QPushButton *btCopy, *btInpA, *btSetup;
    QGroupBox* GroupBox5;
    QPushButton* btInpAll;
    QGroupBox* GroupBox1;
    QLabel *Label1, *Label2;
    QComboBox* ComboBox2;
    QCheckBox *CheckBox1, *CheckBox2;
    QLabel *Label13, *Label15, *Label19, *Label20, *Label21, *Label22, *Label25, *Label26, *Label27, *Label28;

    // "Сорт нефти", shown.
    QToolButton *btInp, *sbtLoad, *sbtInput, *sbtSave;
    StringGrid* StringGrid1;
    AutoSizeLabel* Label58;
    // Shown while a transfer runs or waits for the port: stops it.
    QPushButton* stopTransferButton;
    QLabel* Label42;
    QLineEdit* edIdP;

    // "Сорт нефти", hidden.
    QToolButton* sbtClear;
    TextList *Memo2, *Memo3, *Memo4, *Memo5, *Memo6;
    QLabel* Label57;
    QPushButton* Button2;

    // On the window outside the pages, hidden.
    QGroupBox* GroupBox2;
    QLabel *Label3, *Label4;
    QLineEdit* Edit1;
    TextList* Memo1;
    QPushButton *Button1, *Button3;
    QGroupBox* GroupBox3;
    QLabel *Label5, *Label6;
    QCheckBox* CheckBox3;

    // Without a place on screen.
    QTimer* Timer1;
    // Built for each use; they start in the folder Sorts beside the program.
    FileDialogPerUse OpenDialog1;
    FileDialogPerUse SaveDialog1;

    // Start-up and shutdown.
    void FormClose(QObject* Sender);

    // Port control and exchange.
    void SpeedButton1Click(QObject* Sender);
    // ComboBox1's list: its own items, then the serial devices found under
    // PortDiscoveryRoot; run each time the list drops down.
    void RefreshPortList();
    std::filesystem::path PortDiscoveryRoot = "/";
    void Timer1Timer(QObject* Sender);
    // Opens the port again when its device comes back under the same name,
    // while the user keeps it open.
    PortReturnWatch* portReturnWatch = nullptr;
    // Run on this thread by the receive worker after each read and by a send
    // worker after its write.
    void HandleReply();
    void ShowSendResult();

    // Indication.
    void edCoefAKeyPress(QObject* Sender, QChar& Key);
    void DecodeStatusFrame();
    // Without a link the readings stay, dimmed, until the next status frame.
    void ShowReadingsStale(bool stale);
    bool ReadingsStale() const { return readingsStale_; }

    // Calibration and service commands.
    void edCoeffAInChange(QObject* Sender);
    void edCoeffAInKeyPress(QObject* Sender, QChar& Key);
    void btCopyClick(QObject* Sender);
    void btInpAClick(QObject* Sender);
    void btInpAllClick(QObject* Sender);
    void btSetupClick(QObject* Sender);
    void btTabClearClick(QObject* Sender);
    void btCopyZClick(QObject* Sender);
    void btZInpClick(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);

    // Grade table.
    void ResetGradeTable();
    // Columns 1 to 4 (name, A, B, C) of a data row.
    GradeRecord GradeRow(int row) const;
    void SetGradeRow(int row, const GradeRecord& record);
    void sbtClearClick(QObject* Sender);
    void StringGrid1DrawCell(QObject* Sender, int ACol, int ARow, const QRect& Rect, GridDrawState State);
    void StringGrid1KeyPress(QObject* Sender, QChar& Key);
    void StringGrid1SelectCell(QObject* Sender, int ACol, int ARow);

    // Grade list files.
    void sbtSaveClick(QObject* Sender);
    void sbtInputClick(QObject* Sender);
    // Whether the grid holds typed edits neither saved to a file nor
    // uploaded since; a download or a loaded file starts clean as well.
    bool GradeTableUnsaved() const { return gradeTableUnsaved_; }

    // Grade table transfer.
    void btInpClick(QObject* Sender);
    void sbtLoadClick(QObject* Sender);
    void UploadStep();
    void DownloadStep();
    void HandleGradeReply();
    void onStopTransferClicked(QObject* Sender);
    // The stop button while a transfer runs, and the hint while it waits for
    // the port to open; run whenever a transfer or the port changes.
    void ShowTransferState();

    // Service panels.
    void CheckBox1Click(QObject* Sender);
    void CheckBox2Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void CheckBox3Click(QObject* Sender);

    // Service mode: a second window that shows the hidden service controls
    // themselves (these very objects, moved there). Null unless opened.
    QWidget* ServiceWindow = nullptr;
    void OpenServiceWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildIndicationPage();
    void buildGradePage();
    void buildServicePanels();
    void bindHandlers();
    void InstallLinkHandOvers();
    void ExplainPortFailure(DWORD error);
    void EndLink();
    void PortReopened();
    // A firing of Timer1: the tick, then the interval the next one needs.
    void Timer1Fired();
    // Once work has been staged: restarts ticks that rested on a gone device,
    // and brings back a work tick skipped for want of work.
    void WakeExchangeForWork();
    void writeGradeTableHeader();
    void buildTransfer();
    // The save of "Сохранить на ПК"; false when nothing was written.
    bool SaveGradeTable();
    // Asked before the window closes with unsaved edits; false keeps it open.
    bool MayCloseWithGradeTable();

    std::unique_ptr<GradeTransferSide> transferSide_;
    std::unique_ptr<GradeTransfer> gradeTransfer_;
    // The latest tick let the ticks rest: no next one is timed.
    bool resting_ = false;
    bool gradeTableUnsaved_ = false;
    bool readingsStale_ = false;
};

// The main window; null until its constructor runs.
extern TForm1* Form1;
