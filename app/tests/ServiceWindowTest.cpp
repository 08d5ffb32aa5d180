// `vlagomer --service`: the service window and the controls it shows.
#include "app/tests/WindowTesting.h"

#include "app/ExceptionDisplay.h"
#include "app/MainWindowProgram.h"
#include "app/ProgramWindow.h"
#include "app/WarningBox.h"
#include "protocol/CommandTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

TForm1& FormOf(const std::unique_ptr<QWidget>& window)
{
    return *static_cast<TForm1*>(window.get());
}

TEST(ProgramWindow, PlainStartHasNoServiceWindowAndKeepsTheServiceControlsHidden)
{
    const std::unique_ptr<QWidget> window = CreateProgramWindow({});
    window->show();
    TForm1& form = FormOf(window);
    EXPECT_EQ(form.ServiceWindow, nullptr);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("ServiceWindow")), nullptr);
    for (QWidget* hidden : std::initializer_list<QWidget*>{form.GroupBox4, form.btTabClear, form.edDtIn, form.edS,
                                                           form.GroupBox1, form.GroupBox2, form.GroupBox3})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(form.GroupBox2->isEnabled());
    EXPECT_EQ(form.GroupBox1->parentWidget(), form.TabSheet1);
}

class ServiceWindowShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramOptions options;
        options.Service = true;
        window = CreateProgramWindow(options);
        window->show();
        SharedState.CommandPending = 0;
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& text) {
                                             warnings << text;
                                             return true;
                                         }});
        previousDisplay = SetExceptionDisplay([this](const QString& message) { errors << message; });
        ASSERT_NE(form().ServiceWindow, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form().ServiceWindow));
    }
    void TearDown() override
    {
        SetWarningBoxes(std::move(previousBoxes));
        SetExceptionDisplay(std::move(previousDisplay));
    }

    TForm1& form() const { return FormOf(window); }
    QWidget* service() const { return form().ServiceWindow; }

    std::unique_ptr<QWidget> window;
    QStringList warnings, errors;
    WarningBoxes previousBoxes;
    ExceptionDisplay previousDisplay;
};

TEST_F(ServiceWindowShown, HoldsTheServiceControlsThemselvesUnderTheirNames)
{
    EXPECT_EQ(service()->windowTitle(), QStringLiteral("Сервисный режим"));
    EXPECT_TRUE(service()->isWindow());
    const std::vector<QWidget*> controls{
        form().GroupBox4,  form().Label17,   form().Label18,  form().edCoeffAIn, form().edCoeffBIn, form().edCoeffCIn,
        form().edKtIn,     form().edWmaxIn,  form().edVbIn,   form().btCopy,     form().btInpA,      form().btSetup,
        form().GroupBox5,  form().btInpAll,  form().edDt,     form().edU1_Z,     form().edU2_Z,      form().edDtIn,
        form().edU1_ZIn,   form().edU2_ZIn,  form().btCopyZ,  form().btZInp,     form().Label13,     form().Label15,
        form().edU1,       form().Label20,   form().edU2,     form().Label22,    form().edN1,        form().Label19,
        form().edN2,       form().Label21,   form().edN3,     form().edK,        form().edS,         form().Label25,
        form().edM,        form().Label26,   form().edY,      form().Label27,    form().edC,         form().Button4,
        form().Button5,    form().btTabClear, form().GroupBox1, form().Label1,   form().Label2,      form().ComboBox2,
        form().CheckBox1,  form().CheckBox2, form().GroupBox2, form().Label3,    form().Label4,      form().Edit1,
        form().Memo1,      form().Button1,   form().Button3,  form().GroupBox3,  form().Label5,      form().Label6,
        form().CheckBox3};
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(service()->findChild<QWidget*>(name), control) << "the window's own object, not a copy";
        EXPECT_TRUE(control->isVisible());
    }
    // The main window keeps its pages as they were.
    EXPECT_TRUE(form().edCoefA->isVisible());
    EXPECT_EQ(form().edCoefA->window(), &form());
    EXPECT_EQ(form().ComboBox1->window(), &form());
}

TEST_F(ServiceWindowShown, PanelsAreEnabledWithTheirControlsAsAtStartUp)
{
    for (QGroupBox* panel : {form().GroupBox1, form().GroupBox2, form().GroupBox3})
        EXPECT_TRUE(panel->isEnabled()) << panel->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{form().Label5, form().Label6, form().Button1,
                                                            form().CheckBox1, form().CheckBox2})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{form().ComboBox2, form().Edit1, form().Memo1,
                                                            form().Button3, form().CheckBox3, form().btInpA,
                                                            form().btInpAll})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(form().ComboBox2->count(), 13);
    EXPECT_EQ(form().ComboBox2->currentText(), QStringLiteral("9600"));
}

// Every caption and button text is readable whole in the window's font.
TEST_F(ServiceWindowShown, TextsFitTheirControls)
{
    for (QLabel* label : service()->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
    for (QAbstractButton* button : service()->findChildren<QAbstractButton*>())
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
}

struct ReachCase {
    const char* Name;
    std::function<QAbstractButton*(TForm1&)> Control;
    std::function<void(TForm1&)> Prepare;
    std::function<bool(TForm1&)> Done;
};

void PrintTo(const ReachCase& row, std::ostream* out) { *out << row.Name; }

class ReachedFromTheServiceWindow : public ServiceWindowShown, public ::testing::WithParamInterface<ReachCase> {};

// A user's click in the service window runs the control's handler.
TEST_P(ReachedFromTheServiceWindow, ByAClick)
{
    GetParam().Prepare(form());
    QAbstractButton* control = GetParam().Control(form());
    ASSERT_EQ(control->window(), service());
    // Near the left edge: a check box answers only on its box and text.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    EXPECT_TRUE(GetParam().Done(form()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

bool Staged(std::uint8_t code)
{
    return SharedState.CommandPending == 1 && SharedState.CommandFrame[0] == code;
}

void Nothing(TForm1&) {}

void Defaults(TForm1& form)
{
    form.btSetup->click();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ReachedFromTheServiceWindow,
    ::testing::Values(
        ReachCase{"btSetup", [](TForm1& f) { return f.btSetup; }, Nothing,
                  [](TForm1& f) { return f.edWmaxIn->text() == QStringLiteral("2.0"); }},
        ReachCase{"btCopy", [](TForm1& f) { return f.btCopy; }, Defaults,
                  [](TForm1& f) { return f.edCoeffAIn->text() == f.edCoefA->text(); }},
        ReachCase{"btInpA", [](TForm1& f) { return f.btInpA; }, Defaults, [](TForm1&) { return Staged(CmdSetA); }},
        ReachCase{"btInpAll", [](TForm1& f) { return f.btInpAll; }, Defaults,
                  [](TForm1&) { return Staged(CmdSetAll); }},
        ReachCase{"btCopyZ", [](TForm1& f) { return f.btCopyZ; }, Nothing,
                  [](TForm1& f) { return f.edDtIn->text() == f.edDt->text(); }},
        ReachCase{"btZInp", [](TForm1& f) { return f.btZInp; }, Nothing, [](TForm1&) { return Staged(CmdSetZero); }},
        ReachCase{"Button4", [](TForm1& f) { return f.Button4; },
                  [](TForm1& f) { f.edN1->setText(QStringLiteral("4711")); },
                  [](TForm1& f) { return f.edS->text() == QStringLiteral("4711"); }},
        ReachCase{"Button5", [](TForm1& f) { return f.Button5; },
                  [](TForm1& f) {
                      for (QLineEdit* field : {f.edS, f.edM, f.edY, f.edC})
                          field->setText(QStringLiteral("1"));
                  },
                  [](TForm1&) { return Staged(CmdSetIdent); }},
        ReachCase{"btTabClear", [](TForm1& f) { return f.btTabClear; }, Nothing,
                  [](TForm1&) { return Staged(CmdClearTable); }},
        ReachCase{"Button3", [](TForm1& f) { return f.Button3; },
                  [](TForm1& f) { f.Memo1->setLines({QStringLiteral("x")}); },
                  [](TForm1& f) { return f.Memo1->lineCount() == 0; }},
        ReachCase{"CheckBox3", [](TForm1& f) { return f.CheckBox3; }, Nothing,
                  [](TForm1& f) { return f.StatusBar1->panelText(1) == QStringLiteral("Вывод в файл!"); }}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.Name); });

TEST_F(ServiceWindowShown, TypingInTheServiceWindowIsFiltered)
{
    form().edCoeffAIn->clear();
    QTest::keyClicks(form().edCoeffAIn, QStringLiteral("0,5x"));
    EXPECT_EQ(form().edCoeffAIn->text(), QStringLiteral("0.5"));
    EXPECT_EQ(SharedState.InputValid[0], 1);
}

// Closing the main window ends the program even with the service window open.
TEST(ServiceMode, ClosingTheMainWindowEndsTheRun)
{
    ProgramOptions options;
    options.Service = true;
    QWidget* created = nullptr;
    bool serviceShown = false;
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(20000);
    const int result = RunMainWindow([&] {
        std::unique_ptr<QWidget> window = CreateProgramWindow(options);
        created = window.get();
        QTimer::singleShot(100, created, [&serviceShown, created] {
            serviceShown = static_cast<TForm1*>(created)->ServiceWindow->isVisible();
            created->close();
        });
        return window;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(serviceShown);
    EXPECT_TRUE(stuck.isActive()) << "the message loop did not end with the main window";
}

} // namespace
