// The window driven from the keyboard alone: the Tab order, the Alt keys of
// the buttons, the keys of the grade buttons, ending an edit in the grade
// grid, and the editing shortcuts and pastes in the filtered inputs.
#include "app/tests/ShownCaption.h"
#include "app/tests/WindowTesting.h"

#include "app/FileChoice.h"
#include "app/RecordPage.h"
#include "app/WarningBox.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The control that holds the focus, or the one whose part holds it (the
// edit of the port box, the editor of a grid cell).
bool HoldsFocus(const QWidget* control)
{
    // Null while no window of the program is active, which counts as not holding the focus.
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == control || control->isAncestorOf(focused));
}

std::string NameOf(const QWidget* widget)
{
    if (widget == nullptr)
        return "nothing";
    std::string name = widget->objectName().toStdString();
    // A cell editor or another inner widget may have no object name; its parent's name then tells
    // the reader of a failure where the focus went.
    if (name.empty() && widget->parentWidget() != nullptr)
        name = "a part of " + widget->parentWidget()->objectName().toStdString();
    return name;
}

// Dialogs and warnings are answered by the test: a dialog is cancelled.
class KeyboardWindow : public ShownWindow {
protected:
    void SetUp() override
    {
        // Installed before the base class sets up the window. The setter returns the chooser it
        // replaces, which is kept for TearDown.
        previousChooser = SetFileChooser([this](QFileDialog& dialog) {
            shownDialogs << dialog.objectName();
            // An empty optional is the answer of a cancelled dialog, so a handler runs up to its
            // dialog and then touches no file.
            return std::optional<QString>();
        });
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& text) {
                                             // The second function answers a question, and the
                                             // answer is no.
                                             warnings << text;
                                             return false;
                                         }});
        ShownWindow::SetUp();
    }

    void TearDown() override
    {
        // The installed functions capture this fixture, so they have to be taken out before it is
        // destroyed; otherwise a later dialog or warning would call into a dead object.
        SetFileChooser(std::move(previousChooser));
        SetWarningBoxes(std::move(previousBoxes));
    }

    // Column and row count from 1, as in the grid's own cell calls, while the model counts from 0:
    // clickCell(3, 2) clicks the model's row 1, column 2.
    void clickCell(int column, int row)
    {
        StringGrid* grid = form.gradeGrid;
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // grid, whose headers would shift it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row - 1, column - 1)).center());
    }

    // The cell's editor, open with the whole text selected.
    void editCell(int column, int row)
    {
        // The page has to be shown before the click, since a cell on a hidden page can't take it.
        form.pages->setCurrentWidget(form.gradePage);
        clickCell(column, row);
        PressKey(Qt::Key_F2);
        // A failed ASSERT leaves only this helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "no editor opened";
    }

    // A calibration input, in the service window where it is shown.
    void focusCalibrationInput()
    {
        form.openServiceWindow();
        // A widget gains the keyboard focus only in the active window, so the window is activated
        // and waited for before the input is asked to take it.
        QApplication::setActiveWindow(form.serviceWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.serviceWindow));
        form.coefAInput->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.coefAInput->hasFocus(); }));
    }

    // Object names of the dialogs asked for since the window was set up or the list was last
    // cleared, in order.
    QStringList shownDialogs;
    QStringList warnings;

private:
    FileChooser previousChooser;
    WarningBoxes previousBoxes;
};

// ---- Tab order -------------------------------------------------------------

struct TabRoute {
    const char* Name;
    // False stands for the indication page.
    bool GradePage;
    Qt::Key Key; // Tab or Backtab
    // Object names, the start first; "tabs" is the bar of the page tabs.
    std::vector<const char*> Route;
};

void PrintTo(const TabRoute& row, std::ostream* out) { *out << row.Name; }

// WithParamInterface adds the parameter to a fixture that is not parameterized itself, so the
// window's set-up is shared with the plain tests.
class TabOrder : public KeyboardWindow, public ::testing::WithParamInterface<TabRoute> {
protected:
    QWidget* named(const char* name)
    {
        // The bar belongs to the tab widget and is fetched from it; the other names are looked up
        // in the whole window. A name that matches nothing gives null, which the test reports.
        if (std::string_view(name) == "tabs")
            return form.pages->tabBar();
        return form.findChild<QWidget*>(QLatin1String(name));
    }
};

// The readings are passed by; the page tabs close the round.
TEST_P(TabOrder, VisitsTheControlsOfThePageInReadingOrder)
{
    const TabRoute& row = GetParam();
    form.pages->setCurrentWidget(row.GradePage ? form.gradePage : form.indicationPage);
    QWidget* start = named(row.Route.front());
    ASSERT_NE(start, nullptr) << row.Route.front();
    start->setFocus();
    // The wait also covers controls whose inner part takes the focus, such as the edit of the port
    // box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsFocus(start); }));
    // One key press per step: a route of four names makes three presses, each checked against the
    // next name.
    for (std::size_t step = 1; step < row.Route.size(); ++step) {
        PressKey(row.Key);
        QWidget* expected = named(row.Route[step]);
        ASSERT_NE(expected, nullptr) << row.Route[step];
        // Fatal, because after one wrong stop each later step would be compared with a shifted
        // route.
        ASSERT_TRUE(HoldsFocus(expected)) << "step " << step << ": expected " << row.Route[step] << ", focus on "
                                          << NameOf(QApplication::focusWidget());
    }
}

// The routes begin and end at the same control, which proves that the round closes. The Backtab
// rows are the Tab rows read from the end, so a control added to a page needs a place in both.
INSTANTIATE_TEST_SUITE_P(
    Pages, TabOrder,
    ::testing::Values(
        TabRoute{"IndicationForward", false, Qt::Key_Tab, {"ComboBox1", "SpeedButton1", "tabs", "ComboBox1"}},
        TabRoute{"IndicationBackward", false, Qt::Key_Backtab, {"ComboBox1", "tabs", "SpeedButton1", "ComboBox1"}},
        TabRoute{"GradeForward",
                 true,
                 Qt::Key_Tab,
                 {"tabs", "btInp", "sbtLoad", "sbtInput", "sbtSave", "StringGrid1", "edIdP", "tabs"}},
        TabRoute{"GradeBackward",
                 true,
                 Qt::Key_Backtab,
                 {"tabs", "edIdP", "StringGrid1", "sbtSave", "sbtInput", "sbtLoad", "btInp", "tabs"}}),
    [](const ::testing::TestParamInfo<TabRoute>& info) { return std::string(info.param.Name); });

// ---- Alt keys of the buttons -------------------------------------------------

// Every button with a caption has an Alt key, none shared by two buttons
// that are shown together, and the caption reads as it always did.
TEST_F(KeyboardWindow, ButtonsShownTogetherHaveDistinctAltKeysAndTheirCaptions)
{
    // Expected captions as the user reads them, without the mark of the Alt letter. A new
    // captioned button needs an entry here, or the test stops at it.
    const std::map<QString, QString> captions = {
        {QStringLiteral("SpeedButton1"), QStringLiteral("Открыть порт")},
        {QStringLiteral("btInp"), QStringLiteral("Считать с влагомера")},
        {QStringLiteral("sbtLoad"), QStringLiteral("Записать во влагомер")},
        {QStringLiteral("sbtInput"), QStringLiteral("Загрузить с ПК")},
        {QStringLiteral("sbtSave"), QStringLiteral("Сохранить на ПК")},
        {QStringLiteral("btStopTransfer"), QStringLiteral("Прервать обмен")},
        {QStringLiteral("sbtClear"), QStringLiteral("Очистить")},
        {QStringLiteral("Button2"), QStringLiteral("Button2")},
        {QStringLiteral("btCopy"), QStringLiteral("-------------->Копировать --------------->")},
        {QStringLiteral("btInpA"), QStringLiteral("Только А")},
        {QStringLiteral("btSetup"), QStringLiteral("Setup")},
        {QStringLiteral("btInpAll"), QStringLiteral("Ввести все")},
        {QStringLiteral("btCopyZ"), QStringLiteral("--------->Копировать--------->")},
        {QStringLiteral("btZInp"), QStringLiteral("Ввести")},
        {QStringLiteral("Button4"), QStringLiteral("Копировать---->>>")},
        {QStringLiteral("Button5"), QStringLiteral("Ввести")},
        {QStringLiteral("btTabClear"), QStringLiteral("Очистить таблицу")},
        {QStringLiteral("Button1"), QStringLiteral("Передать")},
        {QStringLiteral("Button3"), QStringLiteral("Очистка поля")},
        {QStringLiteral("btRecord"), QStringLiteral("Начать запись")},
        {QStringLiteral("btNewSample"), QStringLiteral("Новая проба")},
        {QStringLiteral("btSaveRecord"), QStringLiteral("Сохранить запись…")},
        {QStringLiteral("btSaveProtocol"), QStringLiteral("Сохранить протокол…")},
        {QStringLiteral("SupportReportButton"), QStringLiteral("Сведения для поддержки…")},
    };
    form.openServiceWindow();
    // The page the port button is on, the grade page, the record page, the service window.
    for (QWidget* together : {form.indicationPage, form.gradePage, static_cast<QWidget*>(form.recordPage),
                              form.serviceWindow}) {
        SCOPED_TRACE(together->objectName().toStdString());
        // Begun anew for each page or window, so the same Alt key may serve two buttons that are
        // on different ones.
        std::map<QKeySequence, QString> taken;
        for (QAbstractButton* button : together->findChildren<QAbstractButton*>()) {
            // The search goes through the whole widget tree, so buttons without text and other
            // kinds, such as check boxes, are passed over.
            if (button->text().isEmpty() || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
                continue;
            const QString name = button->objectName();
            // Reads the letter after the ampersand as an Alt key sequence; it is empty when the
            // caption marks none.
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            EXPECT_FALSE(key.isEmpty()) << name.toStdString();
            // emplace keeps the entry already there, so on a clash "earlier" is the first button
            // that took the key and the message can name both.
            const auto [earlier, fresh] = taken.emplace(key, name);
            EXPECT_TRUE(fresh) << name.toStdString() << " and " << earlier->second.toStdString() << " share "
                               << key.toString().toStdString();
            // Fatal, because at() below throws for a name that is not in the map.
            ASSERT_TRUE(captions.contains(name)) << name.toStdString();
            EXPECT_EQ(ShownCaption(button), captions.at(name));
        }
    }
}

TEST_F(KeyboardWindow, AltKeyClicksTheButton)
{
    form.openServiceWindow();
    // The input takes the focus first, so the Alt key is pressed while a filtered input is being
    // edited, where a plain letter S would be refused.
    QApplication::setActiveWindow(form.serviceWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.serviceWindow));
    form.coefAInput->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.coefAInput->hasFocus(); }));
    PressKey(Qt::Key_S, Qt::AltModifier);
    // The button shows itself pressed for a moment before its click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.coefAInput->text() == QStringLiteral("1.0"); }))
        << "\"Setup\" fills in the defaults";
}

// ---- Keys of the grade buttons ---------------------------------------------

struct ButtonKey {
    const char* Name;
    QKeyCombination Keys;
    // A pointer to member, since the rows are built before a window exists; each test applies it
    // to its own window.
    QToolButton* MainWindow::*Button;
    // What the button's handler shows when it runs: the dialog it opens, or
    // none for the download.
    const char* Dialog;
};

void PrintTo(const ButtonKey& row, std::ostream* out) { *out << row.Name; }

class GradeButtonKeys : public KeyboardWindow, public ::testing::WithParamInterface<ButtonKey> {
protected:
    void SetUp() override
    {
        KeyboardWindow::SetUp();
        // Something to save: an empty table is not.
        form.gradeGrid->setCell(1, 1, QStringLiteral("Урал"));
        // The keys are pressed with the grid focused, which is where a user editing the table
        // would be.
        form.pages->setCurrentWidget(form.gradePage);
        form.gradeGrid->setFocus();
    }

    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // form.*(GetParam().Button).
    QToolButton* button() { return form.*GetParam().Button; }

    // Whether the key ran the button's handler, and once only.
    bool keyRunsTheHandler()
    {
        // Counts the button's own click signal, whichever way the key reached it.
        QSignalSpy clicks(button(), &QAbstractButton::clicked);
        shownDialogs.clear();
        // Taken before the key, because a download has no dialog to show: its sign is that Running
        // changes.
        const bool downloading = form.gradeTransfer().Running();
        PressKey(GetParam().Keys.key(), GetParam().Keys.keyboardModifiers());
        // An Alt key shows its button pressed for a moment before the click.
        // A key that clicks nothing is then told by the count below.
        static_cast<void>(QTest::qWaitFor([&] { return clicks.count() > 0; }, 500));
        // The whole list is compared, so a dialog opened twice fails as well. Ctrl+O has to leave
        // exactly {"OpenDialog1"}; F5 has to change Running.
        const bool effect = GetParam().Dialog != nullptr
                                ? shownDialogs == QStringList{QLatin1String(GetParam().Dialog)}
                                : form.gradeTransfer().Running() != downloading;
        // Also guards the tests that expect nothing: a dialog that opened without a click would
        // fail here, although the function returns false.
        EXPECT_EQ(effect, clicks.count() == 1) << "the click and its handler go together";
        return clicks.count() == 1 && effect;
    }
};

TEST_P(GradeButtonKeys, RunTheHandlerOfAnEnabledButton)
{
    EXPECT_TRUE(keyRunsTheHandler());
}

TEST_P(GradeButtonKeys, DoNothingWhileTheButtonIsDisabled)
{
    // Disabled after the set-up, so that nothing done there can enable it again before the key is
    // pressed. The wait for a click then runs its full half second.
    button()->setEnabled(false);
    EXPECT_FALSE(keyRunsTheHandler());
}

TEST_P(GradeButtonKeys, DoNothingOnTheOtherPage)
{
    // The button stays enabled and is merely out of sight, and the focus moves to a control of the
    // visible page, so the key is tested as a user of that page would press it.
    form.pages->setCurrentWidget(form.indicationPage);
    form.portNameBox->setFocus();
    EXPECT_FALSE(keyRunsTheHandler());
}

// Each of the three buttons has two rows, its shortcut and its Alt key, and each row runs in the
// three tests above. The Alt keys are Latin ones, at the places of the marked Cyrillic letters.
INSTANTIATE_TEST_SUITE_P(
    Keys, GradeButtonKeys,
    ::testing::Values(ButtonKey{"CtrlO_Load", Qt::CTRL | Qt::Key_O, &MainWindow::loadFileButton, "OpenDialog1"},
                      ButtonKey{"CtrlS_Save", Qt::CTRL | Qt::Key_S, &MainWindow::saveFileButton, "SaveDialog1"},
                      ButtonKey{"F5_Read", QKeyCombination(Qt::Key_F5), &MainWindow::readFromInstrumentButton,
                                nullptr},
                      // "За&грузить с ПК", "Со&хранить на ПК", "&Считать с влагомера" in the US layout.
                      ButtonKey{"AltU_Load", Qt::ALT | Qt::Key_U, &MainWindow::loadFileButton, "OpenDialog1"},
                      ButtonKey{"AltBracket_Save", Qt::ALT | Qt::Key_BracketLeft, &MainWindow::saveFileButton,
                                "SaveDialog1"},
                      ButtonKey{"AltC_Read", Qt::ALT | Qt::Key_C, &MainWindow::readFromInstrumentButton, nullptr}),
    [](const ::testing::TestParamInfo<ButtonKey>& info) { return std::string(info.param.Name); });

// ---- Enter and Escape in the grade grid --------------------------------------

struct EndOfEdit {
    const char* Name;
    int Column;
    QString Typed;
    // Return is the Enter key of the main block, Enter that of the keypad; both have a row.
    Qt::Key Key;
    QString Kept; // the cell's text afterwards
};

void PrintTo(const EndOfEdit& row, std::ostream* out) { *out << row.Name; }

// Needs nothing beyond the shared window; the rows differ in column, text and closing key.
class GridEditEnd : public KeyboardWindow, public ::testing::WithParamInterface<EndOfEdit> {};

// Enter keeps what was typed, Escape gives it up; either closes the editor
// and leaves the grid on the cell.
TEST_P(GridEditEnd, ClosesTheEditor)
{
    const EndOfEdit& row = GetParam();
    form.pages->setCurrentWidget(form.gradePage);
    // The click only selects the cell. No F2 follows, because the typing itself has to open the
    // editor and its first character must not be lost.
    clickCell(row.Column, 3);
    Type(row.Typed);
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "typing opened no editor";
    PressKey(row.Key);
    // The editor closes through the event loop, so the focus is waited for instead of being read
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.gradeGrid; })) << "editor still open";
    // For the row "7,5" in column 2 the cell holds "7.5": the comma was changed while it was
    // typed.
    EXPECT_EQ(form.gradeGrid->cell(row.Column, 3), row.Kept);
    // Enter must not move on to the next row, so the current cell is checked after either key.
    EXPECT_EQ(form.gradeGrid->currentColumn(), row.Column);
    EXPECT_EQ(form.gradeGrid->currentRow(), 3);
}

// The Escape rows expect what the cell held before the edit: an empty name, and "0.500" in column
// 4. They depend on the values a new window puts into row 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridEditEnd,
    ::testing::Values(EndOfEdit{"EnterInName", 1, QStringLiteral("North"), Qt::Key_Return, QStringLiteral("North")},
                      EndOfEdit{"EscapeInName", 1, QStringLiteral("South"), Qt::Key_Escape, QString()},
                      EndOfEdit{"EnterInCoefficient", 2, QStringLiteral("7,5"), Qt::Key_Return, QStringLiteral("7.5")},
                      EndOfEdit{"KeypadEnterInCoefficient", 3, QStringLiteral("-2"), Qt::Key_Enter,
                                QStringLiteral("-2")},
                      EndOfEdit{"EscapeInCoefficient", 4, QStringLiteral("9"), Qt::Key_Escape,
                                QStringLiteral("0.500")}),
    [](const ::testing::TestParamInfo<EndOfEdit>& info) { return std::string(info.param.Name); });

// ---- Pasting into filtered inputs --------------------------------------------

enum class Field { CalibrationInput, CoefficientCell, NameCell };

struct Paste {
    const char* Name;
    // Chooses both the control and the rule: the calibration input, a coefficient in column 2 or a
    // name in column 1.
    Field Into;
    QString Clipboard;
    // Null means the paste is refused and the earlier text stays.
    QString Result; // of pasting over the whole text
};

void PrintTo(const Paste& row, std::ostream* out) { *out << row.Name; }

class Pasting : public KeyboardWindow, public ::testing::WithParamInterface<Paste> {};

// Pasted text obeys the rule of typed text; a paste with a character that
// typing would refuse is refused whole.
TEST_P(Pasting, TakesTheTextAsTypingWouldOrNothing)
{
    const Paste& row = GetParam();
    const int column = row.Into == Field::NameCell ? 1 : 2;
    QString before;
    if (row.Into == Field::CalibrationInput) {
        // The helper's own ASSERT returns only from the helper; without this wrapper the test
        // would go on with an input that has no focus.
        ASSERT_NO_FATAL_FAILURE(focusCalibrationInput());
        form.coefAInput->setText(QStringLiteral("0.42"));
        // Read back instead of repeating the literal, so a refused paste is compared with what the
        // control really held.
        before = form.coefAInput->text();
        // With the whole text selected, an accepted paste replaces it and the result is the pasted
        // text alone. The cell's editor opens with its text selected for the same reason.
        form.coefAInput->selectAll();
    } else {
        // Set directly, before the editor opens, so the editor starts from this text.
        form.gradeGrid->setCell(column, 4, QStringLiteral("1.25"));
        before = form.gradeGrid->cell(column, 4);
        ASSERT_NO_FATAL_FAILURE(editCell(column, 4));
    }
    // Set after the preparations and right before the shortcut, so nothing in between can change
    // it.
    QApplication::clipboard()->setText(row.Clipboard);

    PressKey(Qt::Key_V, Qt::ControlModifier);

    if (row.Into == Field::CalibrationInput) {
        // "12a" has a null result, so "0.42" has to be there still; "0,25" has to become "0.25".
        EXPECT_EQ(form.coefAInput->text(), row.Result.isNull() ? before : row.Result);
    } else {
        // Enter hands the editor's text to the cell once back in the event loop.
        PressKey(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.gradeGrid; }));
        EXPECT_EQ(form.gradeGrid->cell(column, 4), row.Result.isNull() ? before : row.Result);
    }
}

// The two longest names mark the limit of the name cell: "Западная Сибирь" has 8 + 1 + 6 = 15
// characters and is taken, with one more digit it has 16 and is refused whole, not cut short. One
// bad character is enough too, as the letter in "1e5" or the line end after "3.5".
INSTANTIATE_TEST_SUITE_P(
    Clipboard, Pasting,
    ::testing::Values(
        Paste{"NumberIntoInput", Field::CalibrationInput, QStringLiteral("-12.5"), QStringLiteral("-12.5")},
        Paste{"CommaBecomesPointInInput", Field::CalibrationInput, QStringLiteral("0,25"), QStringLiteral("0.25")},
        Paste{"LetterRefusedInInput", Field::CalibrationInput, QStringLiteral("12a"), QString()},
        Paste{"LineEndRefusedInInput", Field::CalibrationInput, QStringLiteral("3.5\n"), QString()},
        Paste{"NumberIntoCoefficient", Field::CoefficientCell, QStringLiteral("0.875"), QStringLiteral("0.875")},
        Paste{"ExponentRefusedInCoefficient", Field::CoefficientCell, QStringLiteral("1e5"), QString()},
        Paste{"NameIntoNameCell", Field::NameCell, QStringLiteral("Западная Сибирь"), QStringLiteral("Западная Сибирь")},
        Paste{"SeparatorRefusedInNameCell", Field::NameCell, QStringLiteral("Урал;1.0"), QString()},
        Paste{"SixteenCharactersRefusedInNameCell", Field::NameCell, QStringLiteral("Западная Сибирь1"), QString()}),
    [](const ::testing::TestParamInfo<Paste>& info) { return std::string(info.param.Name); });

// ---- Editing shortcuts through the key filters -------------------------------

// A step of the user: characters typed, or a key with Ctrl.
struct Stroke {
    // Empty for a stroke with Ctrl; the loop in the test tells the two kinds apart by this.
    QString Typed;
    Qt::Key Key = Qt::Key_unknown;
};

// Leaves the key unknown, which is never pressed because the text is not empty.
Stroke Typing(const char16_t* text) { return {QString::fromUtf16(text)}; }
Stroke Ctrl(Qt::Key key) { return {QString(), key}; }

// Two filtered inputs that can be edited, and a reading that only lets its text be selected and
// copied.
enum class Input { CalibrationInput, CoefficientCell, Reading };

struct Shortcuts {
    const char* Name;
    Input Into;
    std::vector<Stroke> Strokes; // with the text "1.5" and the cursor at its end
    QString Text;
    // The empty initializer makes this a null string, so rows that don't touch the clipboard can
    // leave it out.
    QString Clipboard{}; // null: not looked at
};

void PrintTo(const Shortcuts& row, std::ostream* out) { *out << row.Name; }

class EditingShortcuts : public KeyboardWindow, public ::testing::WithParamInterface<Shortcuts> {};

TEST_P(EditingShortcuts, PassTheKeyFilter)
{
    const Shortcuts& row = GetParam();
    // A known text that no row copies. A copy or cut that did nothing is then seen as "0", and
    // nothing left by an earlier test can pass for a result.
    QApplication::clipboard()->setText(QStringLiteral("0"));
    // Set by each case to read its own control, so the strokes and the checks below are written
    // once.
    std::function<QString()> text;
    switch (row.Into) {
    case Input::CalibrationInput:
        ASSERT_NO_FATAL_FAILURE(focusCalibrationInput());
        // Setting the text puts the cursor at its end, so a typed 7 gives "1.57".
        form.coefAInput->setText(QStringLiteral("1.5"));
        text = [&] { return form.coefAInput->text(); };
        break;
    case Input::CoefficientCell: {
        form.gradeGrid->setCell(3, 2, QStringLiteral("1.5"));
        ASSERT_NO_FATAL_FAILURE(editCell(3, 2));
        // The editor opens with everything selected, and a typed character would replace it all.
        // End drops the selection and leaves the cursor behind "1.5", as the rows assume.
        PressKey(Qt::Key_End);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Reads the editor and not the cell, since the edit is still open and the cell has not
        // received the text. The pointer is copied because the variable ends with this block.
        text = [editor] { return editor->text(); };
        break;
    }
    case Input::Reading:
        // The text is set by the program, because the reading takes no input from the user.
        form.coefBIndicator->setText(QStringLiteral("1.5"));
        form.coefBIndicator->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.coefBIndicator->hasFocus(); }));
        text = [&] { return form.coefBIndicator->text(); };
        break;
    }
    for (const Stroke& stroke : row.Strokes) {
        if (stroke.Typed.isEmpty())
            PressKey(stroke.Key, Qt::ControlModifier);
        else
            Type(stroke.Typed);
    }
    EXPECT_EQ(text(), row.Text);
    // Null and not empty is the test, so a row could also ask for an emptied clipboard.
    if (!row.Clipboard.isNull()) {
        EXPECT_EQ(QApplication::clipboard()->text(), row.Clipboard);
    }
}

// Redo goes from "1.5" to "1.57", back, and to "1.57" again. In CopyPasteInInput the first paste
// replaces the selection and the second adds to it, giving "1.51.5": the filter judges characters,
// not whether the whole is a number. In the last row the clipboard still holds "0", so the cut
// neither removed the text nor copied it.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingShortcuts,
    ::testing::Values(
        Shortcuts{"SelectAllThenTypeInInput", Input::CalibrationInput, {Ctrl(Qt::Key_A), Typing(u"2")}, QStringLiteral("2")},
        Shortcuts{"UndoInInput", Input::CalibrationInput, {Typing(u"7"), Ctrl(Qt::Key_Z)}, QStringLiteral("1.5")},
        Shortcuts{"RedoInInput", Input::CalibrationInput, {Typing(u"7"), Ctrl(Qt::Key_Z), Ctrl(Qt::Key_Y)}, QStringLiteral("1.57")},
        Shortcuts{"CutInInput", Input::CalibrationInput, {Ctrl(Qt::Key_A), Ctrl(Qt::Key_X)}, QString(""), QStringLiteral("1.5")},
        Shortcuts{"CopyPasteInInput", Input::CalibrationInput, {Ctrl(Qt::Key_A), Ctrl(Qt::Key_C), Ctrl(Qt::Key_V), Ctrl(Qt::Key_V)},
                  QStringLiteral("1.51.5"), QStringLiteral("1.5")},
        Shortcuts{"SelectAllThenTypeInCell", Input::CoefficientCell, {Ctrl(Qt::Key_A), Typing(u"3")}, QStringLiteral("3")},
        Shortcuts{"UndoInCell", Input::CoefficientCell, {Typing(u"9"), Ctrl(Qt::Key_Z)}, QStringLiteral("1.5")},
        Shortcuts{"CutInCell", Input::CoefficientCell, {Ctrl(Qt::Key_A), Ctrl(Qt::Key_X)}, QString(""), QStringLiteral("1.5")},
        Shortcuts{"CopyFromReading", Input::Reading, {Ctrl(Qt::Key_A), Ctrl(Qt::Key_C)}, QStringLiteral("1.5"), QStringLiteral("1.5")},
        Shortcuts{"NoPasteOrCutInReading", Input::Reading, {Ctrl(Qt::Key_A), Ctrl(Qt::Key_V), Ctrl(Qt::Key_X)},
                  QStringLiteral("1.5"), QStringLiteral("0")}),
    [](const ::testing::TestParamInfo<Shortcuts>& info) { return std::string(info.param.Name); });

} // namespace
