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

// These tests build the main window and check what it does to its surroundings and how it looks
// before anything is clicked. The first ones cover settings shared by the whole process, above all
// the decimal point, and so must put back what they change. The next group calls the functions
// that choose and create the Sorts folder, mostly on temporary folder trees so that the outcome
// does not depend on the machine. The FirstShown tests then compare a shown window with fixed
// expectations: sizes, texts, visibility and object names, and finally closing it with no port
// open.
TEST(Startup, NumbersUseAPointWhateverTheRegionalSettings)
{
    // setlocale returns null and changes nothing when the locale is not installed, so the skip
    // leaves no trace.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed (scripts/test installs it)";
    // Qt keeps its own default locale apart from the C library's, so both are set to one that
    // writes a comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Without this check the test could pass on a system where the comma was never in force.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    // Building the window is what must switch both locales back to a point.
    MainWindow form;

    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    // This cell is filled while the window is built, so its number has to be formatted after the
    // switch.
    EXPECT_EQ(form.gradeGrid->cell(2, 1), QStringLiteral("1.000"));
    // The bytes not set below stay zero; the temperature indicator shows that as -323.0.
    std::array<std::uint8_t, StatusFrameLength> frame{};
    frame[0] = 0x2A; // A = 11000
    frame[1] = 0xF8;
    form.showStatusFrame(frame);
    EXPECT_EQ(form.coefAIndicator->text(), QStringLiteral("1.0"));
    EXPECT_EQ(form.temperatureIndicator->text(), QStringLiteral("-323.0"));
    // "C" is the locale a program starts with, so later tests find the usual one.
    std::setlocale(LC_ALL, "C");
}

TEST(Startup, StartingSettings)
{
    MainWindow form;

    // A numeric input takes digits, '.', signs and Backspace; ',' becomes '.'.
    std::bitset<256> expected;
    // Fifteen keys: ten digits, the point, two signs, Backspace and the comma, which is accepted
    // because it is replaced rather than refused.
    for (char key : std::string_view("0123456789.+-\b,"))
        expected.set(static_cast<unsigned char>(key));
    for (int code = 0; code < 256; ++code) {
        QChar key(code);
        // The key is passed by reference, and the handler refuses it by making it null. Code 0 is
        // null from the beginning and is not in the expected set, so it agrees as well.
        form.onCalibrationInputKeyPress(form.coefAInput, key);
        EXPECT_EQ(!key.isNull(), expected.test(static_cast<std::size_t>(code))) << "key " << code;
    }
    // The handler was called directly and no text was typed, so no input may count as valid yet.
    for (int tag = 0; tag < CalibrationInputCount; ++tag)
        EXPECT_FALSE(form.calibrationInputValid(tag)) << tag;
    for (QWidget* control : std::initializer_list<QWidget*>{form.fileNameCaption, form.fileNameLabel, form.rawSendButton, form.dtrBox,
                                                             form.rtsBox})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST(Startup, SortsFolderBesideTheProgramIsTheDialogsFolder)
{
    MainWindow form;
    // The tests run from their own executable, so the expected folder lies beside the test
    // program.
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/Sorts");
    EXPECT_EQ(form.sortsFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(form.openDialog.Folder(), expected);
    EXPECT_EQ(form.saveDialog.Folder(), expected);
}

TEST(SortsFolder, PathBesideTheExecutable)
{
    EXPECT_EQ(SortsFolderBeside(QStringLiteral("/opt/vlagomer/bin/vlagomer")), QStringLiteral("/opt/vlagomer/bin/Sorts"));
    // A program directly in the root folder must not give a path with two slashes.
    EXPECT_EQ(SortsFolderBeside(QStringLiteral("/vlagomer")), QStringLiteral("/Sorts"));
}

// An installed program keeps its files in the user's documents; a program in
// a folder of the user's own keeps them beside itself.
TEST(SortsFolder, BesideTheProgramOnlyWhereThatFolderIsTheUsersOwn)
{
    QTemporaryDir root;
    const QString tree = root.path();
    for (const char* folder : {"usr/bin", "usr/local/bin", "home/me/Documents", "home/me/vlagomer-1.0", "opt/vlagomer"})
        ASSERT_TRUE(QDir(tree).mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(QFile::link(tree + QStringLiteral("/usr/bin"), tree + QStringLiteral("/bin")));
    // A folder in the user's home that really leads to a system folder: the path alone looks like
    // the user's own.
    ASSERT_TRUE(QFile::link(tree + QStringLiteral("/usr/bin"), tree + QStringLiteral("/home/me/bin")));
    // The system folders are moved under the temporary tree, so the rows using them do not depend
    // on what the machine has installed.
    const QStringList system{tree + QStringLiteral("/usr"), tree + QStringLiteral("/opt")};
    const QString documents = tree + QStringLiteral("/home/me/Documents");
    const QString inDocuments = documents + QStringLiteral("/Sorts");

    const struct {
        const char* name;
        QString program;
        // Passed in rather than fixed, so a row can name its own. In the "/us" row the text is the
        // beginning of "/usr/bin" but not a folder above it, so the comparison has to go by whole
        // folder names.
        QStringList systemFolders;
        QString sorts;
    } rows[] = {
        {"installed", tree + QStringLiteral("/usr/bin/vlagomer"), system, inDocuments},
        {"installed locally", tree + QStringLiteral("/usr/local/bin/vlagomer"), system, inDocuments},
        {"in a system folder by a link", tree + QStringLiteral("/home/me/bin/vlagomer"), system, inDocuments},
        {"in /opt", tree + QStringLiteral("/opt/vlagomer/vlagomer"), system, inDocuments},
        {"a folder named like a system one", tree + QStringLiteral("/usr/bin/vlagomer"), {tree + QStringLiteral("/us")},
         tree + QStringLiteral("/usr/bin/Sorts")},
        {"unpacked in the home folder", tree + QStringLiteral("/home/me/vlagomer-1.0/vlagomer"), system,
         tree + QStringLiteral("/home/me/vlagomer-1.0/Sorts")},
        {"the real /usr/bin, whoever runs it", QStringLiteral("/usr/bin/vlagomer"), SystemFolders(), inDocuments},
        {"the real /bin", QStringLiteral("/bin/vlagomer"), SystemFolders(), inDocuments},
        {"the build tree", QCoreApplication::applicationFilePath(), SystemFolders(),
         QCoreApplication::applicationDirPath() + QStringLiteral("/Sorts")},
    };
    // For "/home/me/bin/vlagomer" the link is followed to "/usr/bin", which lies under "/usr", so
    // the answer is the documents folder. "/home/me/vlagomer-1.0/vlagomer" lies under neither
    // system folder and keeps Sorts beside itself.
    for (const auto& row : rows)
        EXPECT_EQ(ChooseSortsFolder(row.program, documents, row.systemFolders), row.sorts) << row.name;
    EXPECT_FALSE(QFileInfo::exists(inDocuments)) << "the folder is made when first used, not when chosen";
}

TEST(SortsFolder, ReadOnlyProgramFolderForAnOrdinaryUser)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the system folders cover it";
    QTemporaryDir root;
    // Reading and entering stay allowed; only writing is taken away.
    ASSERT_TRUE(QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The list of system folders is empty, so nothing but the missing write access can send the
    // choice to the documents folder.
    EXPECT_EQ(ChooseSortsFolder(root.filePath(QStringLiteral("vlagomer")), QStringLiteral("/docs"), {}),
              QStringLiteral("/docs/Sorts"));
    // Deleting from a folder needs write access to it, so it is given back before the temporary
    // folder is cleaned up.
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class SortsFolderCreation : public ::testing::Test {
protected:
    QTemporaryDir beside;
    // Names the folder without making it, so each test sets up what stands there.
    QString folder() const { return beside.filePath(QStringLiteral("Sorts")); }
};

TEST_F(SortsFolderCreation, AbsentFolderIsCreated)
{
    CreateSortsFolder(folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
}

// The documents folder itself may be missing on a first start.
TEST_F(SortsFolderCreation, MissingFoldersAboveAreCreatedAsWell)
{
    // Neither level exists yet, so creating just the last one would fail.
    const QString deep = beside.filePath(QStringLiteral("Documents/Sorts"));
    CreateSortsFolder(deep);
    EXPECT_TRUE(QFileInfo(deep).isDir());
}

TEST_F(SortsFolderCreation, ExistingFolderIsLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkdir(folder()));
    QFile list(folder() + QStringLiteral("/north.lbr"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // 22 bytes, line end included: 2 for the name with its semicolon, 6 for each of the three
    // numbers with theirs, and 2 for the line end.
    list.write("N;1.000;0.420;0.500;\r\n");
    // Closing writes out the buffered bytes; before that the size on disk could still be 0.
    list.close();

    CreateSortsFolder(folder());

    EXPECT_TRUE(QFileInfo(folder()).isDir());
    // A size still at 22 shows that the folder was neither emptied nor made anew.
    EXPECT_EQ(QFileInfo(list.fileName()).size(), 22);
}

TEST_F(SortsFolderCreation, FileOfThatNameStaysAFile)
{
    // A plain file takes the name the folder would need, so the folder cannot be created.
    QFile file(folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The failure must stay silent, because a window still has to start without this folder.
    EXPECT_NO_THROW(CreateSortsFolder(folder()));
    EXPECT_TRUE(QFileInfo(folder()).isFile());
}

// No user, root included, may create a folder in /proc.
TEST(SortsFolderWithoutWriteAccess, NothingIsReported)
{
    EXPECT_NO_THROW(CreateSortsFolder(QStringLiteral("/proc/Sorts")));
    // Confirms that creation really failed, so the check above did cover the failing path.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/proc/Sorts")).exists());
}

TEST_F(SortsFolderCreation, ReadOnlyFolderForAnOrdinaryUser)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the /proc case covers it";
    // Without write access to the parent, no new folder can be made inside it.
    ASSERT_TRUE(QFile::setPermissions(beside.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_NO_THROW(CreateSortsFolder(folder()));
    EXPECT_FALSE(QFileInfo(folder()).exists());
    QFile::setPermissions(beside.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class FirstShown : public ShownWindow {};

TEST_F(FirstShown, WindowAsItOpens)
{
    // The title is compared as a whole, with its single opening quote and the space at the end.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Влагомер 'эталонный мобильный "));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.size(), QSize(1338, 647));
    EXPECT_EQ(form.pages->currentWidget(), form.indicationPage);
    EXPECT_EQ(form.pages->tabText(0), QStringLiteral("Индикация"));
    EXPECT_EQ(form.pages->tabText(1), QStringLiteral("Сорт нефти"));
    // The timer is set up but idle: a shown window alone starts no exchange.
    EXPECT_FALSE(form.exchangeTimer->isActive());
    EXPECT_EQ(form.exchangeTimer->interval(), 250);
    // Qt's default coarse timer may be off by 5 percent, which at 250 ms is about 12 ms either
    // way.
    EXPECT_EQ(form.exchangeTimer->timerType(), Qt::PreciseTimer);
    ASSERT_EQ(form.statusBar->panelCount(), 3);
    const int widths[] = {140, 85, 50};
    for (int panel = 0; panel < 3; ++panel) {
        EXPECT_EQ(form.statusBar->panel(panel)->width(), widths[panel]);
        EXPECT_EQ(form.statusBar->panelText(panel), QString());
    }
    EXPECT_EQ(form.statusBar->height(), 21);
    // QRect::bottom() is the last row inside the rectangle, so a bar that touches the lower edge
    // ends at height - 1.
    EXPECT_EQ(form.statusBar->geometry().bottom(), form.height() - 1);
    EXPECT_FALSE(form.portButton->isChecked());
    EXPECT_TRUE(form.portButton->isCheckable());
    EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(form.portNameBox->count(), 8);
    EXPECT_EQ(form.baudRateBox->currentText(), QStringLiteral("9600"));
    // Before the first status frame the indicator shows a row of 26 dashes instead of a number.
    EXPECT_EQ(form.coefAIndicator->text(), QString(26, QLatin1Char('-')));
    EXPECT_EQ(form.accessCodeInput->text(), QStringLiteral("0"));
    EXPECT_EQ(form.fileLinesList->lineCount(), 0);
    // These lists start with one empty line, which is not the same as the list above that has no
    // lines at all.
    for (TextList* list : {form.coefAList, form.gradeNameList, form.coefBList, form.coefCList})
        EXPECT_EQ(list->lines(), QStringList{QString()});
}

// The picture is shown at its own size from the top-left corner, so its
// last three columns fall outside the control.
TEST_F(FirstShown, InstrumentPictureAtItsOwnSize)
{
    const QPixmap picture = form.instrumentPicture->pixmap();
    EXPECT_EQ(picture.size(), QSize(460, 301));
    // The control is 3 pixels narrower than the picture and 4 pixels taller, so a strip below the
    // picture stays empty. The alignment checked below decides which edges are affected.
    EXPECT_EQ(form.instrumentPicture->size(), QSize(457, 305));
    EXPECT_FALSE(form.instrumentPicture->hasScaledContents());
    EXPECT_EQ(form.instrumentPicture->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

TEST_F(FirstShown, HiddenControlsStayHiddenAndShownOnesAreEnabled)
{
    // isVisible() takes the parents into account, so a control in a hidden panel, or on the page
    // that is not in front, counts as hidden too.
    const QWidget* hidden[] = {form.dtIndicator,     form.u1ZeroIndicator,   form.u2ZeroIndicator,     form.u1Indicator,      form.u2Indicator,
                               form.n1Indicator,     form.n2Indicator,     form.n3Indicator,       form.kIndicator,       form.serialNumberInput,
                               form.monthInput,      form.yearInput,      form.newAccessCodeInput,        form.copyIdentButton,   form.writeIdentButton,
                               form.dtInput,   form.u1ZeroInput, form.u2ZeroInput,   form.copyZeroButton,   form.writeZeroButton,
                               form.clearInstrumentTableButton, form.calibrationPanel, form.coefAInput, form.ubInput,  form.writeAllButton,
                               form.portSettingsPanel, form.baudRateBox, form.dtCaption,  form.spareYearCaption,   form.clearGridButton,
                               form.fileLinesList,    form.coefCList,    form.spareLabel,    form.spareButton,   form.rawTransferPanel,
                               form.rawInput,    form.rawReceivedList,    form.fileOutputPanel,  form.fileOutputBox};
    for (const QWidget* control : hidden)
        EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
    // Hidden panels are disabled as well, and so is whatever they contain.
    for (const QGroupBox* panel : {form.portSettingsPanel, form.rawTransferPanel, form.fileOutputPanel})
        EXPECT_FALSE(panel->isEnabled()) << panel->objectName().toStdString();

    // Checked while the indication page is in front, as the window opens.
    const QWidget* shown[] = {form.waterReading,    form.linkStatusLabel, form.gradeNumberIndicator, form.gradeNumberCaption,     form.gradeCountIndicator,
                              form.gradeCountCaption, form.ktIndicator,       form.ktCaption, form.wmaxIndicator,      form.wmaxCaption,
                              form.ubIndicator,    form.ubCaption,    form.temperatureIndicator, form.temperatureCaption,    form.coefAIndicator,
                              form.coefACaption,  form.coefBIndicator,    form.coefBCaption,  form.coefCIndicator,     form.coefCCaption,
                              form.makerCaption,  form.instrumentPicture,     form.portNameBox, form.portButton};
    for (const QWidget* control : shown) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    // A tab widget hides the pages that are not current, so the grade page must come forward
    // before its controls can be visible.
    form.pages->setCurrentWidget(form.gradePage);
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             form.readFromInstrumentButton, form.writeToInstrumentButton, form.loadFileButton, form.saveFileButton, form.gradeGrid, form.gradeStatusLine, form.accessCodeCaption,
             form.accessCodeInput}) {
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
}

// Pairs a member of the form with its expected name. The cast to QObject lets widgets and the
// timer share one array, and the macro needs a variable called form in scope.
#define NAMED(control, name) std::pair<const QObject*, const char*>(form.control, name)

TEST_F(FirstShown, EveryControlCarriesItsName)
{
    const std::pair<const QObject*, const char*> controls[] = {
        NAMED(statusBar, "StatusBar1"), NAMED(pages, "PageControl1"), NAMED(indicationPage, "TabSheet1"),
        NAMED(gradePage, "TabSheet2"), NAMED(waterReading, "lbWl"), NAMED(linkStatusLabel, "lb_connect"),
        NAMED(gradeNumberIndicator, "edPNumb"), NAMED(gradeNumberCaption, "Label14"),
        NAMED(gradeCountIndicator, "edPq"), NAMED(gradeCountCaption, "Label24"), NAMED(ktIndicator, "edKt"),
        NAMED(ktCaption, "Label11"), NAMED(wmaxIndicator, "edWmax"), NAMED(wmaxCaption, "Label12"),
        NAMED(ubIndicator, "edVb"), NAMED(ubCaption, "Label10"), NAMED(temperatureIndicator, "edTemper"),
        NAMED(temperatureCaption, "Label23"), NAMED(coefAIndicator, "edCoefA"), NAMED(coefACaption, "Label7"),
        NAMED(coefBIndicator, "edCoefB"), NAMED(coefBCaption, "Label8"), NAMED(coefCIndicator, "edCoefC"),
        NAMED(coefCCaption, "Label29"), NAMED(makerCaption, "Label9"), NAMED(instrumentPicture, "Image1"),
        NAMED(portNameBox, "ComboBox1"), NAMED(portButton, "SpeedButton1"), NAMED(dtIndicator, "edDt"),
        NAMED(u1ZeroIndicator, "edU1_Z"), NAMED(u2ZeroIndicator, "edU2_Z"), NAMED(u1Indicator, "edU1"),
        NAMED(u2Indicator, "edU2"), NAMED(n1Indicator, "edN1"), NAMED(n2Indicator, "edN2"),
        NAMED(n3Indicator, "edN3"), NAMED(kIndicator, "edK"), NAMED(serialNumberInput, "edS"),
        NAMED(monthInput, "edM"), NAMED(yearInput, "edY"), NAMED(newAccessCodeInput, "edC"),
        NAMED(copyIdentButton, "Button4"), NAMED(writeIdentButton, "Button5"), NAMED(dtInput, "edDtIn"),
        NAMED(u1ZeroInput, "edU1_ZIn"), NAMED(u2ZeroInput, "edU2_ZIn"), NAMED(copyZeroButton, "btCopyZ"),
        NAMED(writeZeroButton, "btZInp"), NAMED(clearInstrumentTableButton, "btTabClear"),
        NAMED(calibrationPanel, "GroupBox4"), NAMED(receivedCaption, "Label17"), NAMED(setCaption, "Label18"),
        NAMED(coefAInput, "edCoeffAIn"), NAMED(coefBInput, "edCoeffBIn"), NAMED(coefCInput, "edCoeffCIn"),
        NAMED(ktInput, "edKtIn"), NAMED(wmaxInput, "edWmaxIn"), NAMED(ubInput, "edVbIn"),
        NAMED(copyCalibrationButton, "btCopy"), NAMED(writeCoefAButton, "btInpA"),
        NAMED(calibrationDefaultsButton, "btSetup"), NAMED(writeAllPanel, "GroupBox5"),
        NAMED(writeAllButton, "btInpAll"), NAMED(portSettingsPanel, "GroupBox1"), NAMED(portNumberCaption, "Label1"),
        NAMED(baudRateCaption, "Label2"), NAMED(baudRateBox, "ComboBox2"), NAMED(dtrBox, "CheckBox1"),
        NAMED(rtsBox, "CheckBox2"), NAMED(dtCaption, "Label13"), NAMED(u1ZeroCaption, "Label15"),
        NAMED(n1Caption, "Label19"), NAMED(u1Caption, "Label20"), NAMED(n2Caption, "Label21"),
        NAMED(u2Caption, "Label22"), NAMED(serialNumberCaption, "Label25"), NAMED(monthCaption, "Label26"),
        NAMED(yearCaption, "Label27"), NAMED(spareYearCaption, "Label28"), NAMED(readFromInstrumentButton, "btInp"),
        NAMED(writeToInstrumentButton, "sbtLoad"), NAMED(loadFileButton, "sbtInput"),
        NAMED(saveFileButton, "sbtSave"), NAMED(gradeGrid, "StringGrid1"), NAMED(gradeStatusLine, "Label58"),
        NAMED(accessCodeCaption, "Label42"), NAMED(accessCodeInput, "edIdP"), NAMED(clearGridButton, "sbtClear"),
        NAMED(fileLinesList, "Memo2"), NAMED(coefAList, "Memo3"), NAMED(gradeNameList, "Memo4"),
        NAMED(coefBList, "Memo5"), NAMED(coefCList, "Memo6"), NAMED(spareLabel, "Label57"),
        NAMED(spareButton, "Button2"), NAMED(rawTransferPanel, "GroupBox2"), NAMED(rawInputCaption, "Label3"),
        NAMED(rawReceivedCaption, "Label4"), NAMED(rawInput, "Edit1"), NAMED(rawReceivedList, "Memo1"),
        NAMED(rawSendButton, "Button1"), NAMED(rawClearButton, "Button3"), NAMED(fileOutputPanel, "GroupBox3"),
        NAMED(fileNameCaption, "Label5"), NAMED(fileNameLabel, "Label6"), NAMED(fileOutputBox, "CheckBox3"),
        NAMED(exchangeTimer, "Timer1")};
    for (const auto& [control, name] : controls) {
        // Stops the test at a null pointer, which the next line would follow.
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->objectName(), QLatin1String(name));
        // The search returns the same object only if the control belongs to the form's object tree
        // and no other object of that name is found before it.
        EXPECT_EQ(form.findChild<QObject*>(QLatin1String(name)), control) << name;
    }
}

TEST_F(FirstShown, CalibrationInputsAreTaggedInOrder)
{
    // The position in this array is the expected tag, from 0 for coefficient A to 5 for the last
    // input.
    const QLineEdit* inputs[] = {form.coefAInput, form.coefBInput, form.coefCInput,
                                 form.ktInput,     form.wmaxInput,   form.ubInput};
    // A property that was never set reads as 0, so a forgotten tag shows up on any input but the
    // first.
    for (int tag = 0; tag < 6; ++tag)
        EXPECT_EQ(inputs[tag]->property("Tag").toInt(), tag) << inputs[tag]->objectName().toStdString();
}

TEST_F(FirstShown, ClosingWithoutAnOpenPortTouchesNothing)
{
    // The starting condition: with no handle there is nothing for closing to release.
    ASSERT_EQ(form.link().Handle(), nullptr);
    // close() returns false if the window refuses, so this also shows that nothing held it back.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.link().Handle(), nullptr);
    // An expired reference means no worker object exists, so closing has not started one either.
    EXPECT_TRUE(form.link().ReadWorker().expired());
    EXPECT_TRUE(form.link().WriteWorker().expired());
}

} // namespace
