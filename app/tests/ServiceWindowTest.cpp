// `vlagomer --service`: the service window and the controls it shows.
#include "app/tests/ExchangeTesting.h"
#include "app/tests/InstrumentPeer.h"
#include "app/tests/ShownCaption.h"
#include "app/tests/WindowTesting.h"

#include "app/ExceptionDisplay.h"
#include "app/FileChoice.h"
#include "app/MainWindowProgram.h"
#include "app/ProgramWindow.h"
#include "app/WarningBox.h"
#include "protocol/CommandTable.h"
#include "protocol/StatusReadings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// The cast is unchecked, so pass only a window made by CreateProgramWindow; the reference is good
// for as long as the pointer keeps that window.
MainWindow& FormOf(const std::unique_ptr<QWidget>& window)
{
    return *static_cast<MainWindow*>(window.get());
}

// The absence is checked twice, by the form's pointer and by object name among the window's
// children, so a service window created but not recorded in the form would fail too.
TEST(ProgramWindow, PlainStartHasNoServiceWindowAndKeepsTheServiceControlsHidden)
{
    const std::unique_ptr<QWidget> window = CreateProgramWindow({});
    window->show();
    MainWindow& form = FormOf(window);
    EXPECT_EQ(form.serviceWindow, nullptr);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("ServiceWindow")), nullptr);
    // The list type is spelled out because the members are pointers to different widget classes,
    // which a plain braced list could not deduce.
    for (QWidget* hidden : std::initializer_list<QWidget*>{form.calibrationPanel, form.clearInstrumentTableButton, form.dtInput, form.serialNumberInput,
                                                           form.portSettingsPanel, form.rawTransferPanel, form.fileOutputPanel})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(form.rawTransferPanel->isEnabled());
    // Still being a child of the indication page shows that the panel was hidden where it stands,
    // not moved out.
    EXPECT_EQ(form.portSettingsPanel->parentWidget(), form.indicationPage);
}

// Starts the program window in service mode and swaps the warning boxes and the exception display
// for recorders, so that a test can compare what the user would have been told. Both are
// process-wide settings, so TearDown has to put the previous ones back.
class ServiceWindowShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions options;
        options.Service = true;
        window = CreateProgramWindow(options);
        window->show();
        // The first function records a message, the second records a question and answers yes at
        // once, so no test waits for a user.
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& text) {
                                             warnings << text;
                                             return true;
                                         }});
        previousDisplay = SetExceptionDisplay([this](const QString& message) { errors << message; });
        // These assertions come after both swaps on purpose: when one fails, the test body is
        // skipped but TearDown still runs, and it needs previousBoxes and previousDisplay filled
        // in.
        ASSERT_NE(form().serviceWindow, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form().serviceWindow));
    }
    // The recorders capture this fixture, so they must be gone before its string lists are
    // destroyed.
    void TearDown() override
    {
        SetWarningBoxes(std::move(previousBoxes));
        SetExceptionDisplay(std::move(previousDisplay));
    }

    MainWindow& form() const { return FormOf(window); }
    QWidget* service() const { return form().serviceWindow; }

    // Declared first and so destroyed last, after the lists the recorders wrote to; by then
    // TearDown has already restored the earlier handlers.
    std::unique_ptr<QWidget> window;
    QStringList warnings, errors;
    WarningBoxes previousBoxes;
    ExceptionDisplay previousDisplay;
};

TEST_F(ServiceWindowShown, HoldsTheServiceControlsThemselvesUnderTheirNames)
{
    EXPECT_EQ(service()->windowTitle(), QStringLiteral("Сервисный режим"));
    EXPECT_TRUE(service()->isWindow());
    // Each control is looked up by its own object name below, so two controls sharing a name, or
    // one with a changed name, would make the pointer comparison fail.
    const std::vector<QWidget*> controls{
        form().calibrationPanel,  form().receivedCaption,   form().setCaption,  form().coefAInput, form().coefBInput, form().coefCInput,
        form().ktInput,     form().wmaxInput,  form().ubInput,   form().copyCalibrationButton,     form().writeCoefAButton,      form().calibrationDefaultsButton,
        form().writeAllPanel,  form().writeAllButton,  form().dtIndicator,     form().u1ZeroIndicator,     form().u2ZeroIndicator,      form().dtInput,
        form().u1ZeroInput,   form().u2ZeroInput,  form().copyZeroButton,  form().writeZeroButton,     form().dtCaption,     form().u1ZeroCaption,
        form().u1Indicator,       form().u1Caption,   form().u2Indicator,     form().u2Caption,    form().n1Indicator,        form().n1Caption,
        form().n2Indicator,       form().n2Caption,   form().n3Indicator,     form().kIndicator,        form().serialNumberInput,         form().serialNumberCaption,
        form().monthInput,        form().monthCaption,   form().yearInput,      form().yearCaption,    form().newAccessCodeInput,         form().copyIdentButton,
        form().writeIdentButton,    form().clearInstrumentTableButton, form().portSettingsPanel, form().portNumberCaption,   form().baudRateCaption,      form().baudRateBox,
        form().dtrBox,  form().rtsBox, form().rawTransferPanel, form().rawInputCaption,    form().rawReceivedCaption,      form().rawInput,
        form().rawReceivedList,      form().rawSendButton,   form().rawClearButton,  form().fileOutputPanel,  form().fileNameCaption,      form().fileNameLabel,
        form().fileOutputBox};
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(service()->findChild<QWidget*>(name), control) << "the window's own object, not a copy";
        EXPECT_TRUE(control->isVisible());
    }
    // The main window keeps its pages as they were.
    EXPECT_TRUE(form().coefAIndicator->isVisible());
    // window() gives the top-level ancestor, so these two lines prove that the indicator and the
    // port box were not carried over to the service window.
    EXPECT_EQ(form().coefAIndicator->window(), &form());
    EXPECT_EQ(form().portNameBox->window(), &form());
}

// Qt reports a child of a disabled parent as disabled, so the panels are checked along with the
// controls: a panel left disabled would make the controls inside it unusable whatever their own
// state.
TEST_F(ServiceWindowShown, PanelsAreEnabledWithTheirControlsAsAtStartUp)
{
    for (QGroupBox* panel : {form().portSettingsPanel, form().rawTransferPanel, form().fileOutputPanel})
        EXPECT_TRUE(panel->isEnabled()) << panel->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{form().fileNameCaption, form().fileNameLabel, form().rawSendButton,
                                                            form().dtrBox, form().rtsBox})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{form().baudRateBox, form().rawInput, form().rawReceivedList,
                                                            form().rawClearButton, form().fileOutputBox, form().writeCoefAButton,
                                                            form().writeAllButton})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(form().baudRateBox->count(), 13);
    EXPECT_EQ(form().baudRateBox->currentText(), QStringLiteral("9600"));
}

// Every caption and button text is readable whole in the window's font.
TEST_F(ServiceWindowShown, TextsFitTheirControls)
{
    // Hidden labels are skipped. The text is measured as one line in the label's own font and
    // compared with the contents rectangle, which leaves out the frame and margins.
    for (QLabel* label : service()->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
    // A button also needs room for its frame, which the style adds in minimumSizeHint, so the bare
    // text width would not be enough here.
    for (QAbstractButton* button : service()->findChildren<QAbstractButton*>())
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
}

// One button and the proof that its handler ran: Prepare sets the form up, Control picks the
// button to click and Done looks for the effect. All three take the form as an argument because
// the table is built before any window exists.
struct ReachCase {
    const char* Name;
    std::function<QAbstractButton*(MainWindow&)> Control;
    std::function<void(MainWindow&)> Prepare;
    std::function<bool(MainWindow&)> Done;
};

// GoogleTest finds this by overload and prints the row's name in its messages; without it a
// failing row would appear as raw bytes.
void PrintTo(const ReachCase& row, std::ostream* out) { *out << row.Name; }

// Adding WithParamInterface to the existing fixture gives it parameters while ServiceWindowShown
// itself stays usable with TEST_F.
class ReachedFromTheServiceWindow : public ServiceWindowShown, public ::testing::WithParamInterface<ReachCase> {
protected:
    // Commands are staged only while the port is open.
    InstrumentPeer instrument;
};

// A user's click in the service window runs the control's handler.
TEST_P(ReachedFromTheServiceWindow, ByAClick)
{
    // The port is opened before Prepare, because Prepare may itself click a button of the form.
    OpenPort(form(), instrument.Path());
    GetParam().Prepare(form());
    QAbstractButton* control = GetParam().Control(form());
    // Stops the test if the button sits in another window, since a click there would say nothing
    // about the service window.
    ASSERT_EQ(control->window(), service());
    // Near the left edge: a check box answers only on its box and text.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    EXPECT_TRUE(GetParam().Done(form()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The first byte of a command frame is its code. The frame is read only once CommandStaged has
// confirmed that there is one.
bool Staged(MainWindow& form, std::uint8_t code)
{
    return form.exchange().CommandStaged() && form.exchange().CommandFrame()[0] == code;
}

void Nothing(MainWindow&) {}

// Fills the calibration inputs through the program's own button, so the write commands have values
// to send. The btSetup row tests that button by itself.
void Defaults(MainWindow& form)
{
    form.calibrationDefaultsButton->click();
}

// Each row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores. As an example, btInpA opens the port, fills the calibration inputs
// through Defaults, clicks writeCoefAButton and passes if the staged frame begins with CmdSetA.
INSTANTIATE_TEST_SUITE_P(
    Controls, ReachedFromTheServiceWindow,
    ::testing::Values(
        ReachCase{"btSetup", [](MainWindow& f) { return f.calibrationDefaultsButton; }, Nothing,
                  [](MainWindow& f) { return f.wmaxInput->text() == QStringLiteral("2.0"); }},
        ReachCase{"btCopy", [](MainWindow& f) { return f.copyCalibrationButton; }, Defaults,
                  [](MainWindow& f) { return f.coefAInput->text() == f.coefAIndicator->text(); }},
        ReachCase{"btInpA", [](MainWindow& f) { return f.writeCoefAButton; }, Defaults, [](MainWindow& f) { return Staged(f, CmdSetA); }},
        ReachCase{"btInpAll", [](MainWindow& f) { return f.writeAllButton; }, Defaults,
                  [](MainWindow& f) { return Staged(f, CmdSetAll); }},
        ReachCase{"btCopyZ", [](MainWindow& f) { return f.copyZeroButton; }, Nothing,
                  [](MainWindow& f) { return f.dtInput->text() == f.dtIndicator->text(); }},
        ReachCase{"btZInp", [](MainWindow& f) { return f.writeZeroButton; }, Nothing, [](MainWindow& f) { return Staged(f, CmdSetZero); }},
        ReachCase{"Button4", [](MainWindow& f) { return f.copyIdentButton; },
                  [](MainWindow& f) { f.n1Indicator->setText(QStringLiteral("4711")); },
                  [](MainWindow& f) { return f.serialNumberInput->text() == QStringLiteral("4711"); }},
        ReachCase{"Button5", [](MainWindow& f) { return f.writeIdentButton; },
                  [](MainWindow& f) {
                      // All the identification fields get a value before the click, since the one
                      // command carries them together.
                      for (QLineEdit* field : {f.serialNumberInput, f.monthInput, f.yearInput, f.newAccessCodeInput})
                          field->setText(QStringLiteral("1"));
                  },
                  [](MainWindow& f) { return Staged(f, CmdSetIdent); }},
        ReachCase{"btTabClear", [](MainWindow& f) { return f.clearInstrumentTableButton; }, Nothing,
                  [](MainWindow& f) { return Staged(f, CmdClearTable); }},
        ReachCase{"Button3", [](MainWindow& f) { return f.rawClearButton; },
                  [](MainWindow& f) { f.rawReceivedList->setLines({QStringLiteral("x")}); },
                  [](MainWindow& f) { return f.rawReceivedList->lineCount() == 0; }},
        ReachCase{"CheckBox3", [](MainWindow& f) { return f.fileOutputBox; }, Nothing,
                  [](MainWindow& f) { return f.statusBar->panelText(1) == QStringLiteral("Вывод в файл!"); }}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.Name); });

// Real key events are sent, because setText would bypass a filter on typing. Of "0,5x" the comma
// arrives as a point and the x is dropped, which leaves "0.5".
TEST_F(ServiceWindowShown, TypingInTheServiceWindowIsFiltered)
{
    // Typed characters are inserted into the text already there, so the field has to be empty for
    // the exact comparison.
    form().coefAInput->clear();
    QTest::keyClicks(form().coefAInput, QStringLiteral("0,5x"));
    EXPECT_EQ(form().coefAInput->text(), QStringLiteral("0.5"));
    EXPECT_TRUE(form().calibrationInputValid(0));
}

// "Сведения для поддержки…" after an exchange in which the user typed the
// instrument's access code into the identification write.
struct ReportSave {
    const char* Name;
    bool FileThere;   // a file of that name is there before
    bool Overwrite;   // the answer to "Файл существует. Переписать?"
    bool Cancelled;   // the dialog is cancelled
    // The expected outcome, written out and not worked out from the other flags: the file holds
    // the new report afterwards.
    bool Saved;
    // UTF-8 text, compared as a prefix because a saved report's message goes on to name the file.
    const char* Result; // the start of what the window tells
};

void PrintTo(const ReportSave& row, std::ostream* out) { *out << row.Name; }

// Adds a scripted file dialog and a scripted overwrite answer to the service window, both driven
// by the row under test.
class SupportReportSaved : public ServiceWindowShown, public ::testing::WithParamInterface<ReportSave> {
protected:
    void SetUp() override
    {
        ServiceWindowShown::SetUp();
        // The returned value, the base fixture's recorders, is dropped deliberately: previousBoxes
        // already holds the boxes from before the test, and those are what the base TearDown must
        // restore.
        SetWarningBoxes({[this](const QString& text) { warnings << text; },
                         [this](const QString& text) {
                             warnings << text;
                             return GetParam().Overwrite;
                         }});
        // Stands in for the user at the dialog: it notes the file name the program proposed, then
        // either cancels with nullopt or picks the path in the temporary folder. value(0) gives an
        // empty string if nothing was proposed, so the later check fails without a crash.
        previousChooser = SetFileChooser([this](QFileDialog& dialog) -> std::optional<QString> {
            offered = dialog.selectedFiles().value(0);
            if (GetParam().Cancelled)
                return std::nullopt;
            return path;
        });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, the chooser first, because its function refers to
        // members of this class.
        SetFileChooser(std::move(previousChooser));
        ServiceWindowShown::TearDown();
    }

    // Fits the 16-bit field, and its five digits are unlikely to turn up in the report by chance,
    // which matters as the test searches the whole text for them.
    static constexpr std::uint16_t Code = 27183;
    InstrumentPeer instrument;
    // Must stay declared before path, whose initializer uses it. The folder and whatever was saved
    // in it are removed with the fixture.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("поддержка.txt"));
    QString offered;
    FileChooser previousChooser;
};

// Plays a short exchange with the instrument so that the report has traffic to show, saves the
// report through the button, then checks the question asked, the clipboard, the masking, the file
// and the message in turn.
TEST_P(SupportReportSaved, CopiesItSavesItAsAskedAndTellsWhatBecameOfIt)
{
    const ReportSave& row = GetParam();
    if (row.FileThere) {
        // Closed at the end of this block, so "old" is on disk before the program meets the file.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("old");
    }
    OpenPort(form(), instrument.Path());
    sim::InstrumentState state;
    // The simulated instrument reports the same code that is typed below, so the code travels in
    // both directions and has to be masked in the reply as well as in the command.
    state.K = Code;
    // The reply is written only after a complete poll has arrived, so that the form takes it as
    // the answer to that poll.
    ASSERT_EQ(Receive(instrument, PollFrameSize), std::vector<std::uint8_t>(PollFrame().begin(), PollFrame().end()));
    instrument.Write(StatusFrameOf(state));
    // Runs the window until the status has been taken in; the identification write is clicked only
    // after that.
    ASSERT_TRUE(RunWindowUntil([this] { return form().instrument().Reported; }));
    for (QLineEdit* field : {form().serialNumberInput, form().monthInput, form().yearInput})
        field->setText(QStringLiteral("1"));
    form().newAccessCodeInput->setText(QString::number(Code));
    form().writeIdentButton->click();
    // The identification write leaves in the work tick after the next poll.
    std::vector<std::uint8_t> sent;
    // Frames beginning with another code are read and dropped. An empty result means nothing came,
    // and the assertion then ends the test, so the loop cannot run forever.
    while (sent.empty() || sent[0] != CmdSetIdent) {
        sent = Receive(instrument, CommandFrameLength);
        ASSERT_FALSE(sent.empty());
    }

    auto* button = service()->findChild<QPushButton*>(QStringLiteral("SupportReportButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ShownCaption(button), QStringLiteral("Сведения для поддержки…"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(offered.endsWith(QStringLiteral("vlagomer-support.txt"))) << offered.toStdString();
    // The question is expected only when a file is there and the dialog returned its name.
    // OverwriteAnswered and OverwriteRefused therefore give one entry, NewFile and Cancelled none.
    EXPECT_EQ(warnings, row.FileThere && !row.Cancelled ? QStringList{QStringLiteral("Файл существует. Переписать?")}
                                                        : QStringList{});

    // The clipboard is checked in every row: the report is copied even when the dialog is
    // cancelled or overwriting is refused.
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Сведения для поддержки: vlagomer "))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("ответ на #1, 32 байт: "))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("отправлен #"))) << copied.toStdString();
    // Neither the code as typed nor the bytes that carried it.
    StatusFrameBytes status{};
    // The program's own encoders produce the bytes to search for, so the search follows the wire
    // format. The code is looked for in three forms: decimal digits, the two bytes at offsets 30
    // and 31 of the reply, and the three bytes of its triple in the command. The hex is padded and
    // in upper case, as the report prints it.
    PutRawReading(status, Reading::AccessCode, Code);
    const Triple triple = EncodeTriple(Code);
    for (const QString& trace :
         {QString::number(Code),
          QStringLiteral("%1 %2").arg(status[30], 2, 16, QLatin1Char('0')).arg(status[31], 2, 16, QLatin1Char('0')).toUpper(),
          QStringLiteral("%1 %2 %3")
              .arg(triple[0], 2, 16, QLatin1Char('0'))
              .arg(triple[1], 2, 16, QLatin1Char('0'))
              .arg(triple[2], 2, 16, QLatin1Char('0'))
              .toUpper()})
        EXPECT_FALSE(copied.contains(trace)) << trace.toStdString();
    // After the code byte 84 nine bytes stay readable, and the three that carry the access code
    // appear as asterisks. This also shows that the frame is in the report at all, which the
    // absence checks above cannot tell.
    EXPECT_TRUE(copied.contains(QRegularExpression(QStringLiteral(": 84( [0-9A-F]{2}){9} \\*\\* \\*\\* \\*\\* "))))
        << "the identification write, its code masked: " << copied.toStdString();

    QFile saved(path);
    // Opening for reading does not create a file, so success means that one exists: the earlier
    // file or the saved report. In the Cancelled row neither is there and opening must fail.
    ASSERT_EQ(saved.open(QIODevice::ReadOnly), row.FileThere || row.Saved);
    if (row.FileThere || row.Saved) {
        // A saved file must equal the clipboard text byte for byte in UTF-8, with nothing left of
        // the old content; after OverwriteRefused it must still read "old".
        EXPECT_EQ(saved.readAll(), row.Saved ? copied.toUtf8() : QByteArray("old"));
    }
    auto* result = service()->findChild<QLabel*>(QStringLiteral("SupportReportResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->text().startsWith(QString::fromUtf8(row.Result))) << result->text().toStdString();
    if (row.Saved) {
        EXPECT_TRUE(result->text().contains(QDir::toNativeSeparators(path))) << result->text().toStdString();
    }
}

// Overwrite has no effect in the NewFile and Cancelled rows, where no question is asked.
INSTANTIATE_TEST_SUITE_P(
    Dialog, SupportReportSaved,
    ::testing::Values(ReportSave{"NewFile", false, true, false, true, "Сведения сохранены в "},
                      ReportSave{"OverwriteAnswered", true, true, false, true, "Сведения сохранены в "},
                      ReportSave{"OverwriteRefused", true, false, false, false,
                                 "Сведения скопированы в буфер обмена, в файл не сохранены"},
                      ReportSave{"Cancelled", false, true, true, false,
                                 "Сведения скопированы в буфер обмена, в файл не сохранены"}),
    [](const ::testing::TestParamInfo<ReportSave>& info) { return std::string(info.param.Name); });

// Closing the main window ends the program even with the service window open.
TEST(ServiceMode, ClosingTheMainWindowEndsTheRun)
{
    ProgramOptions options;
    options.Service = true;
    QWidget* created = nullptr;
    bool serviceShown = false;
    // A watchdog: if the loop is still running after 20 seconds, it exits with 1, so a failure
    // shows as a wrong result and not as a hang. Being single-shot, the timer is inactive once it
    // has fired, which the last check relies on.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(20000);
    const int result = RunMainWindow([&] {
        std::unique_ptr<QWidget> window = CreateProgramWindow(options);
        created = window.get();
        // Runs inside the message loop, with the window as context, so it is dropped if the window
        // goes first. Visibility is stored before close() because the window can no longer be
        // asked after the run.
        QTimer::singleShot(100, created, [&serviceShown, created] {
            serviceShown = static_cast<MainWindow*>(created)->serviceWindow->isVisible();
            created->close();
        });
        // Ownership passes to RunMainWindow here; created is only a borrowed pointer and must not
        // be used after the run.
        return window;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(serviceShown);
    EXPECT_TRUE(stuck.isActive()) << "the message loop did not end with the main window";
}

} // namespace
