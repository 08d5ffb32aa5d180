// The calibration and service commands in the window: validation, typing,
// the refusals, staging, and the service panels' handlers.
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

Bytes StagedFrame()
{
    return Bytes(SharedState.CommandFrame.begin(), SharedState.CommandFrame.begin() + CommandFrameLength);
}

// The main window, with the boxes and error displays answered by the test.
class Commands : public ShownWindow {
protected:
    void SetUp() override
    {
        ShownWindow::SetUp();
        SharedState.CommandPending = 0;
        SharedState.CommandFrame.fill(0);
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& text) {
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

    QLineEdit* Input(int tag) const
    {
        QLineEdit* const inputs[] = {form.edCoeffAIn, form.edCoeffBIn, form.edCoeffCIn,
                                     form.edKtIn,     form.edWmaxIn,   form.edVbIn};
        return inputs[tag];
    }

    static QColor TextColour(const QLineEdit* input) { return input->palette().color(QPalette::Text); }

    QStringList warnings, questions, errors;
    bool answer = true;
    WarningBoxes previousBoxes;
    ExceptionDisplay previousDisplay;
};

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
        Input(tag)->setText(QString::fromUtf8(GetParam().Text));
        EXPECT_EQ(SharedState.InputValid[static_cast<std::size_t>(tag)], GetParam().Valid ? 1 : 0);
        EXPECT_EQ(TextColour(Input(tag)), GetParam().Valid ? QColor(Qt::black) : QColor(Qt::red));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Validation,
    ::testing::Values(ValidationCase{"Number", "0.42", true}, ValidationCase{"Point", ".", true},
                      ValidationCase{"Exponent", "-1e-2", true}, ValidationCase{"Minus", "-", false},
                      ValidationCase{"Empty", "", false}, ValidationCase{"Comma", "1,5", false},
                      ValidationCase{"Letters", "abc", false}, ValidationCase{"Cyrillic", "один", false}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.Name); });

TEST_F(Commands, TypingTakesDigitsAndSignsTurnsCommasIntoPointsAndDropsTheRest)
{
    form.edCoeffAIn->clear();
    form.edCoeffAIn->setFocus();
    Type(QStringLiteral("-1,5a ьZ+\b"));
    EXPECT_EQ(form.edCoeffAIn->text(), QStringLiteral("-1.5"));

    QApplication::clipboard()->setText(QStringLiteral("abc"));
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.edCoeffAIn->text(), QStringLiteral("-1.5")) << "no paste by shortcut";
    form.edCoeffAIn->selectAll();
    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form.edCoeffAIn->text(), QStringLiteral("-1.5")) << "no cut by shortcut";
    EXPECT_EQ(SharedState.InputValid[0], 1);
}

TEST_F(Commands, AtStartBothWritesAreRefused)
{
    form.btInpAll->click();
    form.btInpA->click();
    EXPECT_EQ(warnings, QStringList({QStringLiteral("Ошибка ввода значения !"),
                                     QStringLiteral("Ошибка ввода значения А!")}));
    EXPECT_EQ(SharedState.CommandPending, 0);
}

TEST_F(Commands, SetupFillsTheDefaultsInBlackAndSetAllStagesThem)
{
    for (int tag = 0; tag < CalibrationInputCount; ++tag)
        Input(tag)->setText(QStringLiteral("?"));
    form.btSetup->click();
    const QStringList defaults{QStringLiteral("1.0"), QStringLiteral("0.42"), QStringLiteral("0.5"),
                               QStringLiteral("0.0"), QStringLiteral("2.0"),  QStringLiteral("6.8")};
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        EXPECT_EQ(Input(tag)->text(), defaults[tag]);
        EXPECT_EQ(TextColour(Input(tag)), QColor(Qt::black));
    }
    form.btInpAll->click();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(SharedState.CommandPending, 1);
    EXPECT_EQ(StagedFrame(), commandbytes::SetupDefaultsSetAll);
}

TEST_F(Commands, OnlyAHasToBeValidForSetA)
{
    form.btSetup->click();
    form.edCoeffBIn->setText(QStringLiteral("-"));
    form.btInpAll->click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Ошибка ввода значения !")});
    EXPECT_EQ(SharedState.CommandPending, 0);

    form.btInpA->click();
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(SharedState.CommandPending, 1);
    EXPECT_EQ(SharedState.CommandFrame[0], CmdSetA);
}

// The copy buttons take what the last status frame showed.
TEST_F(Commands, CopyButtonsTakeTheIndicatedValues)
{
    sim::InstrumentState state;
    state.A = 10950;
    state.Dt = 505;
    state.N1 = 4711;
    state.N2 = 12;
    state.N3 = 2024;
    state.K = 777;
    const sim::StatusFrame frame = sim::BuildStatusFrame(state);
    std::copy(frame.begin(), frame.end(), SharedState.RxBuffer.begin());
    form.DecodeStatusFrame();

    form.btCopy->click();
    EXPECT_EQ(form.edCoeffAIn->text(), QStringLiteral("0.95"));
    EXPECT_EQ(form.edVbIn->text(), form.edVb->text());
    EXPECT_EQ(SharedState.InputValid, (std::array<std::uint8_t, CalibrationInputCount>{1, 1, 1, 1, 1, 1}));

    form.btCopyZ->click();
    EXPECT_EQ(form.edDtIn->text(), QStringLiteral("0.5"));
    EXPECT_EQ(form.edU1_ZIn->text(), form.edU1_Z->text());
    EXPECT_EQ(form.edU2_ZIn->text(), form.edU2_Z->text());

    form.Button4->click();
    EXPECT_EQ(QStringList({form.edS->text(), form.edM->text(), form.edY->text(), form.edC->text()}),
              QStringList({QStringLiteral("4711"), QStringLiteral("12"), QStringLiteral("2024"), QStringLiteral("777")}));
}

struct UnparsedCase {
    const char* Name;
    QPushButton* TForm1::*Button;
    QLineEdit* TForm1::*Field;
    const char* Text;
};

void PrintTo(const UnparsedCase& row, std::ostream* out) { *out << row.Name; }

class UnparsedInputs : public Commands, public ::testing::WithParamInterface<UnparsedCase> {};

TEST_P(UnparsedInputs, ShowTheErrorNamingTheTextAndLeaveTheStagedCommand)
{
    form.btTabClear->click();
    const Bytes staged = StagedFrame();
    for (QLineEdit* field : {form.edS, form.edM, form.edY, form.edC})
        field->setText(QStringLiteral("1"));
    (form.*GetParam().Field)->setText(QString::fromUtf8(GetParam().Text));

    (form.*GetParam().Button)->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1Char('\'') + QString::fromUtf8(GetParam().Text) + QLatin1Char('\'')))
        << errors[0].toStdString();
    EXPECT_EQ(StagedFrame(), staged);
    EXPECT_EQ(SharedState.CommandPending, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnparsedInputs,
    ::testing::Values(UnparsedCase{"LettersInU1Zero", &TForm1::btZInp, &TForm1::edU1_ZIn, "12ab"},
                      UnparsedCase{"EmptyDt", &TForm1::btZInp, &TForm1::edDtIn, ""},
                      UnparsedCase{"CommaInU2Zero", &TForm1::btZInp, &TForm1::edU2_ZIn, "1,5"},
                      UnparsedCase{"PlaceholderSerialNumber", &TForm1::Button5, &TForm1::edS, "---"},
                      UnparsedCase{"LettersInYear", &TForm1::Button5, &TForm1::edY, "год"}),
    [](const ::testing::TestParamInfo<UnparsedCase>& info) { return std::string(info.param.Name); });

// Every write checks each value against what the instrument can hold: the
// encoder would clamp it, and the instrument would work with another value.
struct RangeCase {
    const char* Name;
    QPushButton* TForm1::*Button;
    QLineEdit* TForm1::*Field;
    const char* Text;
    const char* Refusal; // empty when the value is staged
};

void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.Name; }

class ValueRanges : public Commands, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ValueRanges, AreCheckedBeforeAnythingIsStaged)
{
    form.btSetup->click();
    const std::pair<QLineEdit*, const char*> fits[] = {{form.edDtIn, "0.0"}, {form.edU1_ZIn, "0"}, {form.edU2_ZIn, "0"},
                                                       {form.edS, "4711"},   {form.edM, "6"},      {form.edY, "2024"},
                                                       {form.edC, "1234"}};
    for (const auto& [field, text] : fits)
        field->setText(QString::fromUtf8(text));
    (form.*GetParam().Field)->setText(QString::fromUtf8(GetParam().Text));

    (form.*GetParam().Button)->click();
    const QString refusal = QString::fromUtf8(GetParam().Refusal);
    if (refusal.isEmpty()) {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(SharedState.CommandPending, 1);
    } else {
        EXPECT_EQ(warnings, QStringList{refusal + QStringLiteral(" Ничего не отправлено.")});
        EXPECT_EQ(SharedState.CommandPending, 0);
        EXPECT_TRUE(errors.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothSidesOfEachBound, ValueRanges,
    ::testing::Values(
        RangeCase{"ALowest", &TForm1::btInpAll, &TForm1::edCoeffAIn, "-10", ""},
        RangeCase{"ABelow", &TForm1::btInpAll, &TForm1::edCoeffAIn, "-10.001",
                  "A = -10.001: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"CHighest", &TForm1::btInpAll, &TForm1::edCoeffCIn, "20", ""},
        RangeCase{"CAbove", &TForm1::btInpAll, &TForm1::edCoeffCIn, "20.001",
                  "C = 20.001: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"KtAbove", &TForm1::btInpAll, &TForm1::edKtIn, "25", "Kt = 25: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"WmaxBelow", &TForm1::btInpAll, &TForm1::edWmaxIn, "-0.001",
                  "Wmax = -0.001: прибор принимает значения от 0.000 до 30.000."},
        RangeCase{"UbHighest", &TForm1::btInpAll, &TForm1::edVbIn, "30", ""},
        RangeCase{"UbAbove", &TForm1::btInpAll, &TForm1::edVbIn, "30.5", "Ub = 30.5: прибор принимает значения от 0.000 до 30.000."},
        RangeCase{"AAloneAbove", &TForm1::btInpA, &TForm1::edCoeffAIn, "1e2",
                  "A = 1e2: прибор принимает значения от -10.000 до 20.000."},
        RangeCase{"AAloneLowest", &TForm1::btInpA, &TForm1::edCoeffAIn, "-10.000", ""},
        RangeCase{"DtLowest", &TForm1::btZInp, &TForm1::edDtIn, "-50", ""},
        RangeCase{"DtBelow", &TForm1::btZInp, &TForm1::edDtIn, "-50.1", "Dt = -50.1: прибор принимает значения от -50.0 до 2950.0."},
        RangeCase{"DtHighest", &TForm1::btZInp, &TForm1::edDtIn, "2950", ""},
        RangeCase{"DtAbove", &TForm1::btZInp, &TForm1::edDtIn, "2950.1",
                  "Dt = 2950.1: прибор принимает значения от -50.0 до 2950.0."},
        RangeCase{"U1ZeroNegative", &TForm1::btZInp, &TForm1::edU1_ZIn, "-1", "U1_Z = -1: прибор принимает значения от 0 до 30000."},
        RangeCase{"U2ZeroHighest", &TForm1::btZInp, &TForm1::edU2_ZIn, "30000", ""},
        RangeCase{"U2ZeroAbove", &TForm1::btZInp, &TForm1::edU2_ZIn, "30001", "U2_Z = 30001: прибор принимает значения от 0 до 30000."},
        RangeCase{"MonthZero", &TForm1::Button5, &TForm1::edM, "0", "Месяц = 0: прибор принимает значения от 1 до 12."},
        RangeCase{"MonthFirst", &TForm1::Button5, &TForm1::edM, "1", ""},
        RangeCase{"MonthLast", &TForm1::Button5, &TForm1::edM, "12", ""},
        RangeCase{"MonthThirteen", &TForm1::Button5, &TForm1::edM, "13", "Месяц = 13: прибор принимает значения от 1 до 12."},
        RangeCase{"CodeHighest", &TForm1::Button5, &TForm1::edC, "30000", ""},
        RangeCase{"CodeAbove", &TForm1::Button5, &TForm1::edC, "30001",
                  "Код доступа = 30001: прибор принимает значения от 0 до 30000."},
        RangeCase{"SerialNegative", &TForm1::Button5, &TForm1::edS, "-1", "Сер. № = -1: прибор принимает значения от 0 до 30000."},
        RangeCase{"YearAbove", &TForm1::Button5, &TForm1::edY, "65535", "Год = 65535: прибор принимает значения от 0 до 30000."}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.Name); });

TEST_F(Commands, IdentificationStagesItsFourValuesRaw)
{
    const QString values[] = {QStringLiteral("4711"), QStringLiteral("12"), QStringLiteral("2024.9"),
                              QStringLiteral("1234")};
    QLineEdit* const fields[] = {form.edS, form.edM, form.edY, form.edC};
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(values[i]);
    form.Button5->click();
    EXPECT_EQ(StagedFrame(), Bytes({0x84, 0x00, 0x67, 0x12, 0x00, 0x0C, 0x00, 0x01, 0x68, 0x07, 0x01, 0x52, 0x04,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(Commands, ClearingTheTableAsksNothingInTheMainWindow)
{
    form.btTabClear->click();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(StagedFrame(), commandbytes::ClearTable);
}

TEST_F(Commands, ClearingTheTableFromTheServiceWindowNeedsAYes)
{
    form.OpenServiceWindow();
    answer = false;
    form.btTabClear->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(SharedState.CommandPending, 0);

    answer = true;
    form.btTabClear->click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(SharedState.CommandPending, 1);
    EXPECT_EQ(SharedState.CommandFrame[0], CmdClearTable);
}

TEST_F(Commands, FileOutputSwitchOnlyTogglesItsLabelsAndTheSecondPanel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    form.OpenServiceWindow();

    form.CheckBox3->click();
    EXPECT_TRUE(form.Label5->isEnabled());
    EXPECT_TRUE(form.Label6->isEnabled());
    EXPECT_EQ(form.StatusBar1->panelText(1), QStringLiteral("Вывод в файл!"));
    form.CheckBox3->click();
    EXPECT_FALSE(form.Label5->isEnabled());
    EXPECT_FALSE(form.Label6->isEnabled());
    EXPECT_EQ(form.StatusBar1->panelText(1), QString());
    EXPECT_EQ(form.StatusBar1->panelText(0), QString());
    EXPECT_EQ(form.StatusBar1->panelText(2), QString());

    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << "no file is written";
}

TEST_F(Commands, ClearButtonEmptiesTheReceivedDataField)
{
    form.OpenServiceWindow();
    form.Memo1->setLines({QStringLiteral("typed by hand")});
    form.Button3->click();
    EXPECT_EQ(form.Memo1->lineCount(), 0);
}

TEST_F(Commands, LineSwitchesOnAClosedPortShowNothing)
{
    form.CheckBox1Click(form.CheckBox1);
    form.CheckBox2Click(form.CheckBox2);
    EXPECT_EQ(form.StatusBar1->panelText(0), QString());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
