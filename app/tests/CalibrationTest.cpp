// The calibration and service commands in the window: validation, typing,
// the refusals, staging, and the service panels' handlers.
#include "app/tests/InstrumentPeer.h"
#include "app/tests/WindowTesting.h"

#include "app/ExceptionDisplay.h"
#include "app/WarningBox.h"
#include "protocol/tests/CommandFrameBytes.h"
#include "sim/InstrumentFrames.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the command's length out of the exchange's buffer, so that a frame taken before a click
// can be compared with one taken after it; a reference would follow the buffer's changes.
Bytes StagedFrame(MainWindow& form)
{
    const FrameBuffer& frame = form.exchange().CommandFrame();
    return Bytes(frame.begin(), frame.begin() + CommandFrameLength);
}

// The main window, with the boxes and error displays answered by the test.
class Commands : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        // Starts the buffer from zeros, so that comparing a whole frame does not depend on what it
        // held before. In StagedCommands this runs before the port is opened.
        form.exchange().CommandFrame().fill(0);
        // Only Show and Ask are given; AskOrCancel keeps its default and would answer Cancel. The
        // lambdas write into this fixture's lists, so TearDown has to put the earlier boxes back
        // before the fixture is gone.
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& text) {
                                             // The answer is read when the question comes, not
                                             // when the boxes are set, so a test can change it
                                             // between two clicks.
                                             questions << text;
                                             return answer;
                                         }});
        previousDisplay = SetExceptionDisplay([this](const QString& message) { errors << message; });
    }
    void TearDown() override
    {
        SetWarningBoxes(std::move(previousBoxes));
        SetExceptionDisplay(std::move(previousDisplay));
    }

    // The tag is an index: 0 to 5 for A, B, C, Kt, Wmax and Ub. The window's calibrationInputValid
    // and the lists of texts in the tests count in the same order. A tag must stay below
    // CalibrationInputCount.
    QLineEdit* Input(int tag) const
    {
        QLineEdit* const inputs[] = {form.coefAInput, form.coefBInput, form.coefCInput,
                                     form.ktInput,     form.wmaxInput,   form.ubInput};
        return inputs[tag];
    }

    static QColor TextColour(const QLineEdit* input) { return input->palette().color(QPalette::Text); }

    // The lists grow over the whole test and are not emptied between clicks, so a count or a
    // comparison covers everything shown since SetUp.
    QStringList warnings, questions, errors;
    bool answer = true;
    WarningBoxes previousBoxes;
    ExceptionDisplay previousDisplay;
};

// The port open to a terminal nobody answers: a command clicked is staged and
// waits there for the instrument's first status frame.
class StagedCommands : public Commands {
protected:
    void SetUp() override
    {
        Commands::SetUp();
        OpenPort(form, instrument.Path());
    }

    InstrumentPeer instrument;
};

// One text, tried in every calibration input. Name becomes the end of the test's name, so it has
// to be unique within the suite and made of letters and digits, as googletest requires.
struct ValidationCase {
    const char* Name;
    const char* Text;
    bool Valid;
};

void PrintTo(const ValidationCase& row, std::ostream* out) { *out << row.Name; }

class Validation : public Commands, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(Validation, ColoursTheInputAndSetsItsFlag)
{
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        SCOPED_TRACE(tag);
        // From the opposite state, so that the change is seen.
        Input(tag)->setText(GetParam().Valid ? QStringLiteral("x") : QStringLiteral("1"));
        // setText goes past the typing rules: "1,5" stays as it is and is judged invalid, while
        // the same keys typed would become "1.5".
        Input(tag)->setText(QString::fromUtf8(GetParam().Text));
        EXPECT_EQ(form.calibrationInputValid(tag), GetParam().Valid);
        EXPECT_EQ(TextColour(Input(tag)), GetParam().Valid ? QColor(Qt::black) : QColor(Qt::red));
    }
}

// Validity is about the form of a number, not its range: ValueRanges gets 20.001 past this check
// and meets another refusal. A lone point counts as valid, a lone minus does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, Validation,
    ::testing::Values(ValidationCase{"Number", "0.42", true}, ValidationCase{"Point", ".", true},
                      ValidationCase{"Exponent", "-1e-2", true}, ValidationCase{"Minus", "-", false},
                      ValidationCase{"Empty", "", false}, ValidationCase{"Comma", "1,5", false},
                      ValidationCase{"Letters", "abc", false}, ValidationCase{"Cyrillic", "один", false}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.Name); });

TEST_F(Commands, TypingTakesDigitsAndSignsTurnsCommasIntoPointsAndDropsTheRest)
{
    form.coefAInput->clear();
    form.coefAInput->setFocus();
    // Key by key: - and 1 stay, the comma becomes a point, 5 stays, the letters and the space are
    // dropped, + is taken and the backspace removes it. Had + been dropped, the backspace would
    // have eaten the 5 and left "-1.".
    Type(QStringLiteral("-1,5a ьZ+\b"));
    EXPECT_EQ(form.coefAInput->text(), QStringLiteral("-1.5"));

    QApplication::clipboard()->setText(QStringLiteral("abc"));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.coefAInput->text(), QStringLiteral("-1.5")) << "letters are not pasted either";
    EXPECT_TRUE(form.calibrationInputValid(0));
}

// The port is closed here as well, yet the refusals name the input: the form of the values is
// checked before the port. The two writes give different texts, so the list also shows which
// button refused.
TEST_F(Commands, AtStartBothWritesAreRefused)
{
    form.writeAllButton->click();
    form.writeCoefAButton->click();
    EXPECT_EQ(warnings, QStringList({QStringLiteral("Ошибка ввода значения !"),
                                     QStringLiteral("Ошибка ввода значения А!")}));
    EXPECT_FALSE(form.exchange().CommandStaged());
}

TEST_F(StagedCommands, SetupFillsTheDefaultsInBlackAndSetAllStagesThem)
{
    // A question mark makes each input invalid and red first, so the defaults have to restore the
    // colour as well as the text.
    for (int tag = 0; tag < CalibrationInputCount; ++tag)
        Input(tag)->setText(QStringLiteral("?"));
    form.calibrationDefaultsButton->click();
    const QStringList defaults{QStringLiteral("1.0"), QStringLiteral("0.42"), QStringLiteral("0.5"),
                               QStringLiteral("0.0"), QStringLiteral("2.0"),  QStringLiteral("6.8")};
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        EXPECT_EQ(Input(tag)->text(), defaults[tag]);
        EXPECT_EQ(TextColour(Input(tag)), QColor(Qt::black));
    }
    form.writeAllButton->click();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(form.exchange().CommandStaged());
    EXPECT_EQ(StagedFrame(form), commandbytes::SetupDefaultsSetAll);
}

TEST_F(StagedCommands, OnlyAHasToBeValidForSetA)
{
    form.calibrationDefaultsButton->click();
    // A lone minus is one of the invalid texts of Validation. The other five inputs keep their
    // valid defaults, so B alone stops the write of all.
    form.coefBInput->setText(QStringLiteral("-"));
    form.writeAllButton->click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Ошибка ввода значения !")});
    EXPECT_FALSE(form.exchange().CommandStaged());

    form.writeCoefAButton->click();
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(form.exchange().CommandStaged());
    EXPECT_EQ(form.exchange().CommandFrame()[0], CmdSetA);
}

// The copy buttons take what the last status frame showed.
TEST_F(Commands, CopyButtonsTakeTheIndicatedValues)
{
    sim::InstrumentState state;
    // The raw value is scaled and shifted for display: 10950 / 1000 - 10 gives the 0.95 expected
    // below, and Dt's 505 / 10 - 50 gives 0.5.
    state.A = 10950;
    state.Dt = 505;
    state.N1 = 4711;
    state.N2 = 12;
    state.N3 = 2024;
    state.K = 777;
    const sim::StatusFrame frame = sim::BuildStatusFrame(state);
    form.showStatusFrame(frame);

    form.copyCalibrationButton->click();
    EXPECT_EQ(form.coefAInput->text(), QStringLiteral("0.95"));
    // The test sets no value of its own for Ub or the two zero voltages, so these inputs are
    // compared with what the indicators show instead of with fixed texts.
    EXPECT_EQ(form.ubInput->text(), form.ubIndicator->text());
    for (int tag = 0; tag < CalibrationInputCount; ++tag)
        EXPECT_TRUE(form.calibrationInputValid(tag)) << tag;

    form.copyZeroButton->click();
    EXPECT_EQ(form.dtInput->text(), QStringLiteral("0.5"));
    EXPECT_EQ(form.u1ZeroInput->text(), form.u1ZeroIndicator->text());
    EXPECT_EQ(form.u2ZeroInput->text(), form.u2ZeroIndicator->text());

    form.copyIdentButton->click();
    EXPECT_EQ(QStringList({form.serialNumberInput->text(), form.monthInput->text(), form.yearInput->text(), form.newAccessCodeInput->text()}),
              QStringList({QStringLiteral("4711"), QStringLiteral("12"), QStringLiteral("2024"), QStringLiteral("777")}));
}

struct UnparsedCase {
    const char* Name;
    // Pointers to members, since the rows are built before any window exists; the test applies
    // them to its own form to reach the control.
    QPushButton* MainWindow::*Button;
    QLineEdit* MainWindow::*Field;
    const char* Text;
};

void PrintTo(const UnparsedCase& row, std::ostream* out) { *out << row.Name; }

class UnparsedInputs : public StagedCommands, public ::testing::WithParamInterface<UnparsedCase> {};

TEST_P(UnparsedInputs, ShowTheErrorNamingTheTextAndLeaveTheStagedCommand)
{
    // Stages a command first, so that there is something for the failed write to spoil.
    form.clearInstrumentTableButton->click();
    const Bytes staged = StagedFrame(form);
    // Gives the identification fields readable numbers, so that in the identification rows the
    // text set next is the only one that cannot be parsed.
    for (QLineEdit* field : {form.serialNumberInput, form.monthInput, form.yearInput, form.newAccessCodeInput})
        field->setText(QStringLiteral("1"));
    (form.*GetParam().Field)->setText(QString::fromUtf8(GetParam().Text));

    (form.*GetParam().Button)->click();
    ASSERT_EQ(errors.size(), 1);
    // The message quotes the text in single quotes; for EmptyDt that means two quotes with nothing
    // between them.
    EXPECT_TRUE(errors[0].contains(QLatin1Char('\'') + QString::fromUtf8(GetParam().Text) + QLatin1Char('\'')))
        << errors[0].toStdString();
    // Guards against encoding while parsing: a write that put its first values in the buffer and
    // failed on a later one would leave a mixed frame behind, still marked as staged.
    EXPECT_EQ(StagedFrame(form), staged);
    EXPECT_TRUE(form.exchange().CommandStaged());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnparsedInputs,
    ::testing::Values(UnparsedCase{"LettersInU1Zero", &MainWindow::writeZeroButton, &MainWindow::u1ZeroInput, "12ab"},
                      UnparsedCase{"EmptyDt", &MainWindow::writeZeroButton, &MainWindow::dtInput, ""},
                      UnparsedCase{"CommaInU2Zero", &MainWindow::writeZeroButton, &MainWindow::u2ZeroInput, "1,5"},
                      UnparsedCase{"PlaceholderSerialNumber", &MainWindow::writeIdentButton, &MainWindow::serialNumberInput, "---"},
                      UnparsedCase{"LettersInYear", &MainWindow::writeIdentButton, &MainWindow::yearInput, "год"}),
    [](const ::testing::TestParamInfo<UnparsedCase>& info) { return std::string(info.param.Name); });

// Every write checks each value against what the instrument can hold: the
// encoder would clamp it, and the instrument would work with another value.
struct RangeCase {
    const char* Name;
    QPushButton* MainWindow::*Button;
    QLineEdit* MainWindow::*Field;
    const char* Text;
    const char* Refusal; // empty when the value is staged
};

void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.Name; }

class ValueRanges : public StagedCommands, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ValueRanges, AreCheckedBeforeAnythingIsStaged)
{
    // Together with the values below, this puts every field within its range, so that whichever
    // button the row names, only the row's own text can be refused. That text is set last and
    // replaces one of these.
    form.calibrationDefaultsButton->click();
    const std::pair<QLineEdit*, const char*> fits[] = {{form.dtInput, "0.0"}, {form.u1ZeroInput, "0"}, {form.u2ZeroInput, "0"},
                                                       {form.serialNumberInput, "4711"},   {form.monthInput, "6"},      {form.yearInput, "2024"},
                                                       {form.newAccessCodeInput, "1234"}};
    for (const auto& [field, text] : fits)
        field->setText(QString::fromUtf8(text));
    (form.*GetParam().Field)->setText(QString::fromUtf8(GetParam().Text));

    (form.*GetParam().Button)->click();
    const QString refusal = QString::fromUtf8(GetParam().Refusal);
    if (refusal.isEmpty()) {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(form.exchange().CommandStaged());
    } else {
        // The refusals share their last sentence, so the rows leave it out. Comparing with a list
        // of one also shows that a single box appears.
        EXPECT_EQ(warnings, QStringList{refusal + QStringLiteral(" Ничего не отправлено.")});
        EXPECT_FALSE(form.exchange().CommandStaged());
        // A number out of range still parses, so it goes to the warning box; the error display is
        // for text that does not parse, as in UnparsedInputs.
        EXPECT_TRUE(errors.isEmpty());
    }
}

// Most bounds are the ends of one raw range, 0 to 30000, seen through the value's scale: for A,
// (-10 + 10) * 1000 = 0 and (20 + 10) * 1000 = 30000; for Dt, (-50 + 50) * 10 = 0 and (2950 + 50)
// * 10 = 30000. The month is narrower, 1 to 12.
INSTANTIATE_TEST_SUITE_P(
    BothSidesOfEachBound, ValueRanges,
    ::testing::Values(
        RangeCase{"ALowest", &MainWindow::writeAllButton, &MainWindow::coefAInput, "-10", ""},
        RangeCase{"ABelow", &MainWindow::writeAllButton, &MainWindow::coefAInput, "-10.001",
                  "A = -10.001: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"CHighest", &MainWindow::writeAllButton, &MainWindow::coefCInput, "20", ""},
        RangeCase{"CAbove", &MainWindow::writeAllButton, &MainWindow::coefCInput, "20.001",
                  "C = 20.001: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"KtAbove", &MainWindow::writeAllButton, &MainWindow::ktInput, "25", "Kt = 25: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"WmaxBelow", &MainWindow::writeAllButton, &MainWindow::wmaxInput, "-0.001",
                  "Wmax = -0.001: прибор принимает значения от 0.000 до 30.000."},
        RangeCase{"UbHighest", &MainWindow::writeAllButton, &MainWindow::ubInput, "30", ""},
        RangeCase{"UbAbove", &MainWindow::writeAllButton, &MainWindow::ubInput, "30.5", "Ub = 30.5: прибор принимает значения от 0.000 до 30.000."},
        RangeCase{"AAloneAbove", &MainWindow::writeCoefAButton, &MainWindow::coefAInput, "1e2",
                  "A = 1e2: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"AAloneLowest", &MainWindow::writeCoefAButton, &MainWindow::coefAInput, "-10.000", ""},
        RangeCase{"DtLowest", &MainWindow::writeZeroButton, &MainWindow::dtInput, "-50", ""},
        RangeCase{"DtBelow", &MainWindow::writeZeroButton, &MainWindow::dtInput, "-50.1", "Dt = -50.1: прибор принимает значения от -50.0 до 2950.0."},
        RangeCase{"DtHighest", &MainWindow::writeZeroButton, &MainWindow::dtInput, "2950", ""},
        RangeCase{"DtAbove", &MainWindow::writeZeroButton, &MainWindow::dtInput, "2950.1",
                  "Dt = 2950.1: прибор принимает значения от -50.0 до 2950.0."},
        RangeCase{"U1ZeroNegative", &MainWindow::writeZeroButton, &MainWindow::u1ZeroInput, "-1", "U1_Z = -1: прибор принимает значения от 0 до 30000."},
        RangeCase{"U2ZeroHighest", &MainWindow::writeZeroButton, &MainWindow::u2ZeroInput, "30000", ""},
        RangeCase{"U2ZeroAbove", &MainWindow::writeZeroButton, &MainWindow::u2ZeroInput, "30001", "U2_Z = 30001: прибор принимает значения от 0 до 30000."},
        RangeCase{"MonthZero", &MainWindow::writeIdentButton, &MainWindow::monthInput, "0", "Месяц = 0: прибор принимает значения от 1 до 12."},
        RangeCase{"MonthFirst", &MainWindow::writeIdentButton, &MainWindow::monthInput, "1", ""},
        RangeCase{"MonthLast", &MainWindow::writeIdentButton, &MainWindow::monthInput, "12", ""},
        RangeCase{"MonthThirteen", &MainWindow::writeIdentButton, &MainWindow::monthInput, "13", "Месяц = 13: прибор принимает значения от 1 до 12."},
        RangeCase{"CodeHighest", &MainWindow::writeIdentButton, &MainWindow::newAccessCodeInput, "30000", ""},
        RangeCase{"CodeAbove", &MainWindow::writeIdentButton, &MainWindow::newAccessCodeInput, "30001",
                  "Код доступа = 30001: прибор принимает значения от 0 до 30000."},
        RangeCase{"SerialNegative", &MainWindow::writeIdentButton, &MainWindow::serialNumberInput, "-1", "Сер. № = -1: прибор принимает значения от 0 до 30000."},
        RangeCase{"YearAbove", &MainWindow::writeIdentButton, &MainWindow::yearInput, "65535", "Год = 65535: прибор принимает значения от 0 до 30000."}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.Name); });

TEST_F(StagedCommands, IdentificationStagesItsFourValuesRaw)
{
    // The year's 2024.9 is accepted although it is no whole number: the write stages its frame
    // instead of showing an error.
    const QString values[] = {QStringLiteral("4711"), QStringLiteral("12"), QStringLiteral("2024.9"),
                              QStringLiteral("1234")};
    QLineEdit* const fields[] = {form.serialNumberInput, form.monthInput, form.yearInput, form.newAccessCodeInput};
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(values[i]);
    form.writeIdentButton->click();
    EXPECT_EQ(StagedFrame(form), Bytes({0x84, 0x00, 0x67, 0x12, 0x00, 0x0C, 0x00, 0x01, 0x68, 0x07, 0x01, 0x52, 0x04,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(StagedCommands, ClearingTheTableAsksNothingInTheMainWindow)
{
    form.clearInstrumentTableButton->click();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(StagedFrame(form), commandbytes::ClearTable);
}

TEST_F(StagedCommands, ClearingTheTableFromTheServiceWindowNeedsAYes)
{
    form.openServiceWindow();
    answer = false;
    form.clearInstrumentTableButton->click();
    EXPECT_EQ(questions.size(), 1);
    // After a No nothing is staged, and the answer is not remembered: the next click asks again,
    // hence the second question below.
    EXPECT_FALSE(form.exchange().CommandStaged());

    answer = true;
    form.clearInstrumentTableButton->click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(form.exchange().CommandStaged());
    EXPECT_EQ(form.exchange().CommandFrame()[0], CmdClearTable);
}

// With the port closed a command could only be forgotten at the opening: it
// is refused at the click, in the main window and in the service window.
struct ClosedPortCase {
    const char* Name;
    QPushButton* MainWindow::*Button;
    bool Service;
};

void PrintTo(const ClosedPortCase& row, std::ostream* out) { *out << row.Name; }

class ClosedPort : public Commands, public ::testing::WithParamInterface<ClosedPortCase> {};

TEST_P(ClosedPort, RefusesACommandAtTheClick)
{
    if (GetParam().Service)
        form.openServiceWindow();
    // Every value must be one the write would take. An unfit one would be refused first, with its
    // own text, as AtStartBothWritesAreRefused shows for the calibration, and the closed port
    // would not be the reason. The 1 set below fits the month's range too.
    form.calibrationDefaultsButton->click();
    form.dtInput->setText(QStringLiteral("0.5"));
    for (QLineEdit* field : {form.u1ZeroInput, form.u2ZeroInput, form.serialNumberInput, form.monthInput,
                             form.yearInput, form.newAccessCodeInput})
        field->setText(QStringLiteral("1"));
    (form.*GetParam().Button)->click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Порт закрыт: команда не отправлена")});
    EXPECT_TRUE(questions.isEmpty()) << "nothing to confirm when nothing could be sent";
    EXPECT_FALSE(form.exchange().CommandStaged());
    EXPECT_TRUE(errors.isEmpty());
}

// The clear button comes twice because it asks only in the service window: that row shows the port
// being checked before the question.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ClosedPort,
    ::testing::Values(ClosedPortCase{"WriteAll", &MainWindow::writeAllButton, false},
                      ClosedPortCase{"WriteA", &MainWindow::writeCoefAButton, false},
                      ClosedPortCase{"WriteZero", &MainWindow::writeZeroButton, false},
                      ClosedPortCase{"WriteIdent", &MainWindow::writeIdentButton, false},
                      ClosedPortCase{"ClearTable", &MainWindow::clearInstrumentTableButton, false},
                      ClosedPortCase{"ClearTableFromTheServiceWindow", &MainWindow::clearInstrumentTableButton, true}),
    [](const ::testing::TestParamInfo<ClosedPortCase>& info) { return std::string(info.param.Name); });

// Closed while the question waits, the port takes no command either.
TEST_F(StagedCommands, APortClosedWhileTheClearQuestionWaitsRefusesTheCommand)
{
    form.openServiceWindow();
    // Replaces the fixture's boxes for this test alone. previousBoxes still holds the ones from
    // before SetUp, so TearDown restores those.
    SetWarningBoxes({[this](const QString& text) { warnings << text; },
                     [this](const QString& text) {
                         questions << text;
                         // The port is open, so this click closes it while the clear handler is
                         // still waiting for its answer. The check before the question has passed
                         // by then; only another one after the Yes can refuse the command.
                         form.portButton->click();
                         return true;
                     }});
    form.clearInstrumentTableButton->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Порт закрыт: команда не отправлена")});
    EXPECT_FALSE(form.exchange().CommandStaged());
}

TEST_F(Commands, FileOutputSwitchOnlyTogglesItsLabelsAndTheSecondPanel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    // A file named without a folder would be created in the current one, so the test moves to an
    // empty folder, where such a file would be found.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    form.openServiceWindow();

    form.fileOutputBox->click();
    EXPECT_TRUE(form.fileNameCaption->isEnabled());
    EXPECT_TRUE(form.fileNameLabel->isEnabled());
    EXPECT_EQ(form.statusBar->panelText(1), QStringLiteral("Вывод в файл!"));
    form.fileOutputBox->click();
    EXPECT_FALSE(form.fileNameCaption->isEnabled());
    EXPECT_FALSE(form.fileNameLabel->isEnabled());
    EXPECT_EQ(form.statusBar->panelText(1), QString());
    EXPECT_EQ(form.statusBar->panelText(0), QString());
    EXPECT_EQ(form.statusBar->panelText(2), QString());

    // The current folder belongs to the whole process: it goes back before the temporary folder is
    // removed at the end of the test, and for the tests that follow.
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "no file is written";
}

TEST_F(Commands, ClearButtonEmptiesTheReceivedDataField)
{
    form.openServiceWindow();
    // Gives the list a line first, since an empty one would pass without the button doing
    // anything.
    form.rawReceivedList->setLines({QStringLiteral("typed by hand")});
    form.rawClearButton->click();
    EXPECT_EQ(form.rawReceivedList->lineCount(), 0);
}

TEST_F(Commands, LineSwitchesOnAClosedPortShowNothing)
{
    // Calls the handlers directly, because click() does nothing on a disabled box; this way they
    // run whether or not the closed port disables the boxes.
    form.onDtrClicked(form.dtrBox);
    form.onRtsClicked(form.rtsBox);
    EXPECT_EQ(form.statusBar->panelText(0), QString());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
