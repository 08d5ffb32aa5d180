// Start-up of the main window: the process-wide settings it makes, the
// Sorts folder, the window as it first shows, and closing it.
#include "app/tests/WindowTesting.h"

#include "app/SortsFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <clocale>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

TEST(Startup, NumbersUseAPointWhateverTheRegionalSettings)
{
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed (scripts/test installs it)";
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    TForm1 form;

    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(form.StringGrid1->cell(2, 1), QStringLiteral("1.000"));
    SharedState.RxBuffer.fill(0);
    SharedState.RxBuffer[0] = 0x2A; // A = 11000
    SharedState.RxBuffer[1] = 0xF8;
    form.DecodeStatusFrame();
    EXPECT_EQ(form.edCoefA->text(), QStringLiteral("1.0"));
    EXPECT_EQ(form.edTemper->text(), QStringLiteral("-323.0"));
    std::setlocale(LC_ALL, "C");
}

TEST(Startup, SharedSettings)
{
    SharedState.NumericKeys.set('a');
    SharedState.InputValid.fill(1);

    TForm1 form;

    std::bitset<256> expected;
    for (char key : std::string_view("0123456789.+-\b"))
        expected.set(static_cast<unsigned char>(key));
    EXPECT_EQ(SharedState.NumericKeys, expected);
    for (std::uint8_t valid : SharedState.InputValid)
        EXPECT_EQ(valid, 0);
    EXPECT_EQ(Form1, &form);
    for (QWidget* control : std::initializer_list<QWidget*>{form.Label5, form.Label6, form.Button1, form.CheckBox1,
                                                             form.CheckBox2})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST(Startup, SortsFolderBesideTheProgramIsTheDialogsFolder)
{
    TForm1 form;
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/Sorts");
    EXPECT_EQ(SharedState.SortsFolder, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(form.OpenDialog1.Folder(), expected);
    EXPECT_EQ(form.SaveDialog1.Folder(), expected);
}

TEST(SortsFolder, PathBesideTheExecutable)
{
    EXPECT_EQ(SortsFolderBeside(QStringLiteral("/opt/vlagomer/bin/vlagomer")), QStringLiteral("/opt/vlagomer/bin/Sorts"));
    EXPECT_EQ(SortsFolderBeside(QStringLiteral("/vlagomer")), QStringLiteral("/Sorts"));
}

class SortsFolderCreation : public ::testing::Test {
protected:
    QTemporaryDir beside;
    QString folder() const { return beside.filePath(QStringLiteral("Sorts")); }
};

TEST_F(SortsFolderCreation, AbsentFolderIsCreated)
{
    CreateSortsFolder(folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
}

TEST_F(SortsFolderCreation, ExistingFolderIsLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkdir(folder()));
    QFile list(folder() + QStringLiteral("/north.lbr"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("N;1.000;0.420;0.500;\r\n");
    list.close();

    CreateSortsFolder(folder());

    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(QFileInfo(list.fileName()).size(), 22);
}

TEST_F(SortsFolderCreation, FileOfThatNameStaysAFile)
{
    QFile file(folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_NO_THROW(CreateSortsFolder(folder()));
    EXPECT_TRUE(QFileInfo(folder()).isFile());
}

// No user, root included, may create a folder in /proc.
TEST(SortsFolderWithoutWriteAccess, NothingIsReported)
{
    EXPECT_NO_THROW(CreateSortsFolder(QStringLiteral("/proc/Sorts")));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/proc/Sorts")).exists());
}

TEST_F(SortsFolderCreation, ReadOnlyFolderForAnOrdinaryUser)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the /proc case covers it";
    ASSERT_TRUE(QFile::setPermissions(beside.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_NO_THROW(CreateSortsFolder(folder()));
    EXPECT_FALSE(QFileInfo(folder()).exists());
    QFile::setPermissions(beside.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class FirstShown : public ShownWindow {};

TEST_F(FirstShown, WindowAsItOpens)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Влагомер 'эталонный мобильный "));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.size(), QSize(1338, 647));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("Индикация"));
    EXPECT_EQ(form.PageControl1->tabText(1), QStringLiteral("Сорт нефти"));
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 250);
    EXPECT_EQ(form.Timer1->timerType(), Qt::PreciseTimer);
    ASSERT_EQ(form.StatusBar1->panelCount(), 3);
    const int widths[] = {140, 85, 50};
    for (int panel = 0; panel < 3; ++panel) {
        EXPECT_EQ(form.StatusBar1->panel(panel)->width(), widths[panel]);
        EXPECT_EQ(form.StatusBar1->panelText(panel), QString());
    }
    EXPECT_EQ(form.StatusBar1->height(), 21);
    EXPECT_EQ(form.StatusBar1->geometry().bottom(), form.height() - 1);
    EXPECT_FALSE(form.SpeedButton1->isChecked());
    EXPECT_TRUE(form.SpeedButton1->isCheckable());
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(form.ComboBox1->count(), 8);
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(form.edCoefA->text(), QString(26, QLatin1Char('-')));
    EXPECT_EQ(form.edIdP->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Memo2->lineCount(), 0);
    for (TextList* list : {form.Memo3, form.Memo4, form.Memo5, form.Memo6})
        EXPECT_EQ(list->lines(), QStringList{QString()});
}

// The picture is shown at its own size from the top-left corner, so its
// last three columns fall outside the control.
TEST_F(FirstShown, InstrumentPictureAtItsOwnSize)
{
    const QPixmap picture = form.Image1->pixmap();
    EXPECT_EQ(picture.size(), QSize(460, 301));
    EXPECT_EQ(form.Image1->size(), QSize(457, 305));
    EXPECT_FALSE(form.Image1->hasScaledContents());
    EXPECT_EQ(form.Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

TEST_F(FirstShown, HiddenControlsStayHiddenAndShownOnesAreEnabled)
{
    const QWidget* hidden[] = {form.edDt,     form.edU1_Z,   form.edU2_Z,     form.edU1,      form.edU2,
                               form.edN1,     form.edN2,     form.edN3,       form.edK,       form.edS,
                               form.edM,      form.edY,      form.edC,        form.Button4,   form.Button5,
                               form.edDtIn,   form.edU1_ZIn, form.edU2_ZIn,   form.btCopyZ,   form.btZInp,
                               form.btTabClear, form.GroupBox4, form.edCoeffAIn, form.edVbIn,  form.btInpAll,
                               form.GroupBox1, form.ComboBox2, form.Label13,  form.Label28,   form.sbtClear,
                               form.Memo2,    form.Memo6,    form.Label57,    form.Button2,   form.GroupBox2,
                               form.Edit1,    form.Memo1,    form.GroupBox3,  form.CheckBox3};
    for (const QWidget* control : hidden)
        EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
    for (const QGroupBox* panel : {form.GroupBox1, form.GroupBox2, form.GroupBox3})
        EXPECT_FALSE(panel->isEnabled()) << panel->objectName().toStdString();

    const QWidget* shown[] = {form.lbWl,    form.lb_connect, form.edPNumb, form.Label14,     form.edPq,
                              form.Label24, form.edKt,       form.Label11, form.edWmax,      form.Label12,
                              form.edVb,    form.Label10,    form.edTemper, form.Label23,    form.edCoefA,
                              form.Label7,  form.edCoefB,    form.Label8,  form.edCoefC,     form.Label29,
                              form.Label9,  form.Image1,     form.ComboBox1, form.SpeedButton1};
    for (const QWidget* control : shown) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             form.btInp, form.sbtLoad, form.sbtInput, form.sbtSave, form.StringGrid1, form.Label58, form.Label42,
             form.edIdP}) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
}

#define NAMED(control) std::pair<const QObject*, const char*>(form.control, #control)

TEST_F(FirstShown, EveryControlCarriesItsName)
{
    const std::pair<const QObject*, const char*> controls[] = {
        NAMED(StatusBar1), NAMED(PageControl1), NAMED(TabSheet1), NAMED(TabSheet2), NAMED(lbWl),
        NAMED(lb_connect), NAMED(edPNumb), NAMED(Label14), NAMED(edPq), NAMED(Label24), NAMED(edKt), NAMED(Label11),
        NAMED(edWmax), NAMED(Label12), NAMED(edVb), NAMED(Label10), NAMED(edTemper), NAMED(Label23), NAMED(edCoefA),
        NAMED(Label7), NAMED(edCoefB), NAMED(Label8), NAMED(edCoefC), NAMED(Label29), NAMED(Label9), NAMED(Image1),
        NAMED(ComboBox1), NAMED(SpeedButton1), NAMED(edDt), NAMED(edU1_Z), NAMED(edU2_Z), NAMED(edU1), NAMED(edU2),
        NAMED(edN1), NAMED(edN2), NAMED(edN3), NAMED(edK), NAMED(edS), NAMED(edM), NAMED(edY), NAMED(edC),
        NAMED(Button4), NAMED(Button5), NAMED(edDtIn), NAMED(edU1_ZIn), NAMED(edU2_ZIn), NAMED(btCopyZ),
        NAMED(btZInp), NAMED(btTabClear), NAMED(GroupBox4), NAMED(Label17), NAMED(Label18), NAMED(edCoeffAIn),
        NAMED(edCoeffBIn), NAMED(edCoeffCIn), NAMED(edKtIn), NAMED(edWmaxIn), NAMED(edVbIn), NAMED(btCopy),
        NAMED(btInpA), NAMED(btSetup), NAMED(GroupBox5), NAMED(btInpAll), NAMED(GroupBox1), NAMED(Label1),
        NAMED(Label2), NAMED(ComboBox2), NAMED(CheckBox1), NAMED(CheckBox2), NAMED(Label13), NAMED(Label15),
        NAMED(Label19), NAMED(Label20), NAMED(Label21), NAMED(Label22), NAMED(Label25), NAMED(Label26),
        NAMED(Label27), NAMED(Label28), NAMED(btInp), NAMED(sbtLoad), NAMED(sbtInput), NAMED(sbtSave),
        NAMED(StringGrid1), NAMED(Label58), NAMED(Label42), NAMED(edIdP), NAMED(sbtClear), NAMED(Memo2),
        NAMED(Memo3), NAMED(Memo4), NAMED(Memo5), NAMED(Memo6), NAMED(Label57), NAMED(Button2), NAMED(GroupBox2),
        NAMED(Label3), NAMED(Label4), NAMED(Edit1), NAMED(Memo1), NAMED(Button1), NAMED(Button3), NAMED(GroupBox3),
        NAMED(Label5), NAMED(Label6), NAMED(CheckBox3), NAMED(Timer1)};
    for (const auto& [control, name] : controls) {
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->objectName(), QLatin1String(name));
        EXPECT_EQ(form.findChild<QObject*>(QLatin1String(name)), control) << name;
    }
}

TEST_F(FirstShown, CalibrationInputsAreTaggedInOrder)
{
    const QLineEdit* inputs[] = {form.edCoeffAIn, form.edCoeffBIn, form.edCoeffCIn,
                                 form.edKtIn,     form.edWmaxIn,   form.edVbIn};
    for (int tag = 0; tag < 6; ++tag)
        EXPECT_EQ(inputs[tag]->property("Tag").toInt(), tag) << inputs[tag]->objectName().toStdString();
}

TEST_F(FirstShown, ClosingWithoutAnOpenPortTouchesNothing)
{
    ASSERT_EQ(SharedState.PortHandle, nullptr);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(SharedState.PortHandle, nullptr);
    EXPECT_TRUE(SharedState.ReadWorker.expired());
    EXPECT_TRUE(SharedState.WriteWorker.expired());
}

} // namespace
