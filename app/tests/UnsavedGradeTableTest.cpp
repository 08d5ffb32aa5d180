// Closing the window, loading a file or reading the instrument's table while
// the grade table holds typed edits that were neither saved to a file nor
// uploaded: the user is asked first.
#include "app/tests/GradeWindowTesting.h"

#include "platform/testing/FileTesting.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <optional>
#include <ostream>

namespace {

// The tests with edits compare the whole list of recorded questions with this text, so a close, a
// load and a read must all ask in these exact words, and only once.
const QString CloseQuestion = QStringLiteral("Сохранить изменения в таблице сортов?");

// Edits have to go through the cell's editor here, because a row written by setGradeRow does not
// mark the table as unsaved. Each test gets a new fixture, so its folder and window start fresh.
class UnsavedTable : public GradeWindow {
protected:
    // Types a name into row 1 as a user does: in the cell's editor, then Enter.
    void TypeName(const QString& name)
    {
        StringGrid* grid = form.gradeGrid;
        // The grade page has to be in front before the cell is measured and clicked: a grid on a
        // hidden page cannot take the keyboard focus.
        form.pages->setCurrentWidget(form.gradePage);
        // Model indexes start at 0 where the grid's own cell numbers for the same place start at
        // 1: (0, 0) here is cell(1, 1) below.
        const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        Type(name + QLatin1Char('\r'));
        // Waits up to 10 seconds for the grid to take the name over from the editor. A failure
        // here ends only this helper; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->cell(1, 1) == name; }, 10000));
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

TEST_F(UnsavedTable, TypingMarksTheTableAndWritesByTheProgramDoNot)
{
    EXPECT_FALSE(form.gradeTableUnsaved());
    form.setGradeRow(2, {QStringLiteral("written"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_FALSE(form.gradeTableUnsaved());
    TypeName(QStringLiteral("Typed"));
    EXPECT_TRUE(form.gradeTableUnsaved());
}

// After each of these the table counts as saved: closing asks nothing.
struct CleanCase {
    // Also the last part of the test's name, so it must be unique in the suite and made of
    // letters, digits and underscores.
    const char* Name;
    std::function<void(MainWindow&, std::deque<std::optional<QString>>& choices, const QString& file)> Do;
};

void PrintTo(const CleanCase& row, std::ostream* os) { *os << row.Name; }

class CleanAfter : public UnsavedTable, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CleanAfter, ClosingAsksNothing)
{
    const QString file = Path(QStringLiteral("saved.lbr"));
    WriteWholeFile(file, "Loaded;1;2;3;\r\n");
    TypeName(QStringLiteral("Typed"));
    ASSERT_TRUE(form.gradeTableUnsaved());
    threeWayAnswers = {WarningAnswer::No}; // to a load's or a download's question
    GetParam().Do(form, choices, file);
    // For a download the flag is down as soon as it starts, though no reply has arrived and row 1
    // still shows the typed name.
    EXPECT_FALSE(form.gradeTableUnsaved());
    // A load or a download has already asked its own question by now, so the close is checked
    // against this snapshot and not against an empty list.
    const QStringList before = questions;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(questions, before);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CleanAfter,
    ::testing::Values(CleanCase{"SaveToAFile",
                                [](MainWindow& form, auto& choices, const QString& file) {
                                    // Queued before the click, as the dialog takes its choice
                                    // while the click is being handled. The new name keeps the
                                    // save apart from the file prepared for loading.
                                    choices = {file + QStringLiteral(".new")};
                                    form.saveFileButton->click();
                                }},
                      CleanCase{"LoadOfAFile",
                                [](MainWindow& form, auto& choices, const QString& file) {
                                    choices = {file};
                                    form.loadFileButton->click();
                                }},
                      CleanCase{"DownloadStarted",
                                [](MainWindow& form, auto&, const QString&) { form.readFromInstrumentButton->click(); }}),
    [](const ::testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.Name); });

struct CloseCase {
    const char* Name;
    WarningAnswer Answer;
    // Without a value nothing is queued, and a save dialog that is shown then counts as cancelled.
    std::optional<QString> SaveChoice; // of the save dialog, when one is shown
    bool Closes;
    bool Saved;
};

void PrintTo(const CloseCase& row, std::ostream* os) { *os << row.Name; }

class ClosingWithEdits : public UnsavedTable, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithEdits, AnswerDecidesWhetherTheWindowCloses)
{
    const CloseCase& the = GetParam();
    TypeName(QStringLiteral("Typed"));
    threeWayAnswers = {the.Answer};
    if (the.SaveChoice)
        choices = {Path(*the.SaveChoice)};

    EXPECT_EQ(form.close(), the.Closes);
    EXPECT_EQ(questions, QStringList{CloseQuestion});
    EXPECT_EQ(form.isVisible(), !the.Closes);
    EXPECT_EQ(shownDialogs.size(), the.Answer == WarningAnswer::Yes ? 1 : 0) << "the save dialog";
    // The choice is the bare name "oils"; the extension is added on saving.
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("oils.lbr"))), the.Saved);
    if (the.Saved) {
        // Only the name was typed. The three numbers are the row's other cells, written with three
        // decimals, and the line ends in a separator and CR LF.
        EXPECT_EQ(WholeFile(Path(QStringLiteral("oils.lbr"))), QByteArray("Typed;1.000;0.420;0.500;\r\n"));
    }
    // After No the window is gone but the table still counts as unsaved: of these answers only a
    // Yes that wrote the file clears the flag.
    EXPECT_EQ(form.gradeTableUnsaved(), !the.Saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingWithEdits,
    ::testing::Values(CloseCase{"CancelKeepsTheProgramRunning", WarningAnswer::Cancel, std::nullopt, false, false},
                      CloseCase{"NoClosesWithoutSaving", WarningAnswer::No, std::nullopt, true, false},
                      CloseCase{"YesSavesThenCloses", WarningAnswer::Yes, QStringLiteral("oils"), true, true},
                      CloseCase{"YesWithTheSaveCancelledStaysOpen", WarningAnswer::Yes, std::nullopt, false,
                                false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.Name); });

// A load or a download would replace the typed rows: the question of the
// close comes first, and Отмена leaves everything as it was.
enum class Replacing { Load, ReadButton, F5 };

struct ReplaceCase {
    const char* Name;
    Replacing Way;
    WarningAnswer Answer;
};

void PrintTo(const ReplaceCase& row, std::ostream* os) { *os << row.Name; }

class ReplacingWithEdits : public UnsavedTable, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplacingWithEdits, AnswerDecidesWhetherTheRowsGo)
{
    const ReplaceCase& the = GetParam();
    const QString loaded = Path(QStringLiteral("loaded.lbr"));
    WriteWholeFile(loaded, "Loaded;1;2;3;\r\n");
    const QString saved = Path(QStringLiteral("saved.lbr"));
    TypeName(QStringLiteral("Typed"));
    threeWayAnswers = {the.Answer};
    // Choices are taken in the order they are queued, so the save's file must come before the
    // load's: for LoadYes the queue is saved.lbr, loaded.lbr. After Cancel the load's file stays
    // in the queue unused.
    if (the.Answer == WarningAnswer::Yes)
        choices.push_back(saved);
    if (the.Way == Replacing::Load)
        choices.push_back(loaded);

    switch (the.Way) {
    case Replacing::Load:
        form.loadFileButton->click();
        break;
    case Replacing::ReadButton:
        form.readFromInstrumentButton->click();
        break;
    case Replacing::F5:
        // PressKey sends to the widget with the focus, so the grid must have it for F5 to arrive
        // there.
        form.gradeGrid->setFocus();
        PressKey(Qt::Key_F5);
        break;
    }

    const bool replaced = the.Answer != WarningAnswer::Cancel;
    EXPECT_EQ(questions, QStringList{CloseQuestion});
    QStringList dialogs;
    if (the.Answer == WarningAnswer::Yes)
        dialogs << QStringLiteral("SaveDialog1");
    if (replaced && the.Way == Replacing::Load)
        dialogs << QStringLiteral("OpenDialog1");
    // Order counts in this comparison: LoadYes expects SaveDialog1 and then OpenDialog1,
    // ReadButtonYes the first alone, and a Cancel none.
    EXPECT_EQ(shownDialogs, dialogs);
    EXPECT_EQ(QFileInfo::exists(saved), the.Answer == WarningAnswer::Yes);
    if (the.Answer == WarningAnswer::Yes) {
        EXPECT_EQ(WholeFile(saved), QByteArray("Typed;1.000;0.420;0.500;\r\n"));
    }
    EXPECT_EQ(form.gradeTableUnsaved(), !replaced);
    if (the.Way == Replacing::Load) {
        EXPECT_EQ(Row(1).Name, replaced ? QStringLiteral("Loaded") : QStringLiteral("Typed"));
        return;
    }
    EXPECT_EQ(form.gradeTransfer().Downloading(), replaced);
    // The port is closed: the rows wait for the first reply, which a stop
    // before it never brings.
    EXPECT_EQ(Row(1).Name, QStringLiteral("Typed"));
    // In the Cancel cases no transfer is running; the stop must leave the row alone then too.
    form.stopTransferButton->click();
    EXPECT_EQ(Row(1).Name, QStringLiteral("Typed"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplacingWithEdits,
    ::testing::Values(ReplaceCase{"LoadYes", Replacing::Load, WarningAnswer::Yes},
                      ReplaceCase{"LoadNo", Replacing::Load, WarningAnswer::No},
                      ReplaceCase{"LoadCancel", Replacing::Load, WarningAnswer::Cancel},
                      ReplaceCase{"ReadButtonYes", Replacing::ReadButton, WarningAnswer::Yes},
                      ReplaceCase{"ReadButtonNo", Replacing::ReadButton, WarningAnswer::No},
                      ReplaceCase{"ReadButtonCancel", Replacing::ReadButton, WarningAnswer::Cancel},
                      ReplaceCase{"F5Yes", Replacing::F5, WarningAnswer::Yes},
                      ReplaceCase{"F5No", Replacing::F5, WarningAnswer::No},
                      ReplaceCase{"F5Cancel", Replacing::F5, WarningAnswer::Cancel}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.Name); });

// Nothing typed: nothing to ask.
TEST_F(UnsavedTable, AReplacedTableWithoutEditsAsksNothing)
{
    const QString loaded = Path(QStringLiteral("loaded.lbr"));
    WriteWholeFile(loaded, "Loaded;1;2;3;\r\n");
    choices = {loaded};
    form.loadFileButton->click();
    EXPECT_EQ(Row(1).Name, QStringLiteral("Loaded"));
    // The load leaves the table counted as saved, so the read after it has nothing to ask about
    // either.
    form.readFromInstrumentButton->click();
    EXPECT_TRUE(form.gradeTransfer().Downloading());
    EXPECT_TRUE(questions.isEmpty()) << questions.join(' ').toStdString();
    form.stopTransferButton->click();
}

// The question leaves the window usable, so the user may close it again
// while the question waits: that close asks nothing more.
TEST_F(UnsavedTable, ASecondCloseWhileTheQuestionWaitsAsksNothingMore)
{
    TypeName(QStringLiteral("Typed"));
    SetWarningBoxes({[](const QString&) {}, [](const QString&) { return false; },
                     [&](const QString& question) {
                         questions << question;
                         // Runs inside the outer close(), before its answer is known. Were the
                         // inner close to ask again, this function would call itself without end.
                         form.close();
                         return WarningAnswer::No;
                     }});
    EXPECT_TRUE(form.close());
    EXPECT_EQ(questions, QStringList{CloseQuestion});
}

} // namespace
