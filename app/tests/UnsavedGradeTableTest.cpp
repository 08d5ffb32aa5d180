// Closing the window while the grade table holds typed edits that were
// neither saved to a file nor uploaded: the user is asked first.
#include "app/tests/GradeWindowTesting.h"

#include "platform/testing/FileTesting.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

#include <optional>
#include <ostream>

namespace {

// Compared with the whole list of recorded questions, so a change to the window's wording has to
// be made here as well.
const QString CloseQuestion = QStringLiteral("Сохранить изменения в таблице сортов?");

class UnsavedTable : public GradeWindow {
protected:
    // Types a name into row 1 as a user does: in the cell's editor, then Enter.
    void TypeName(const QString& name)
    {
        // The grid's page is brought to the front first, because the click has to land on a
        // visible viewport.
        StringGrid* grid = form.gradeGrid;
        form.pages->setCurrentWidget(form.gradePage);
        // The model counts rows and columns from 0 and cell() from 1, so index (0, 0) is the cell
        // read back below as cell(1, 1).
        const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        Type(name + QLatin1Char('\r'));
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->cell(1, 1) == name; }, 10000));
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Each test gets a fixture, and so a folder, of its own: a file saved by one case cannot
    // satisfy the existence check of another.
    QTemporaryDir folder;
};

TEST_F(UnsavedTable, TypingMarksTheTableAndWritesByTheProgramDoNot)
{
    // The order matters: the program's write is checked while the mark is still clear. After
    // typing, the mark would be set anyway and setGradeRow could no longer be told apart.
    EXPECT_FALSE(form.gradeTableUnsaved());
    form.setGradeRow(2, {QStringLiteral("written"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_FALSE(form.gradeTableUnsaved());
    TypeName(QStringLiteral("Typed"));
    EXPECT_TRUE(form.gradeTableUnsaved());
}

// After each of these the table counts as saved: closing asks nothing.
struct CleanCase {
    const char* Name;
    // The rows are built before any window exists, so the operation receives the window, the
    // queued file choices and the path as arguments when the test runs.
    std::function<void(MainWindow&, std::deque<std::optional<QString>>& choices, const QString& file)> Do;
};

// GoogleTest finds this by the argument's type and prints the row's name on a failure; without it
// the row would appear as raw bytes.
void PrintTo(const CleanCase& row, std::ostream* os) { *os << row.Name; }

class CleanAfter : public UnsavedTable, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CleanAfter, ClosingAsksNothing)
{
    // The file exists for every row, though only the load reads it. The save goes to the same path
    // with ".new" added, and the download ignores it.
    const QString file = Path(QStringLiteral("saved.lbr"));
    WriteWholeFile(file, "Loaded;1;2;3;\r\n");
    TypeName(QStringLiteral("Typed"));
    // Proves that the edit did mark the table; otherwise the false expected after the operation
    // would show nothing.
    ASSERT_TRUE(form.gradeTableUnsaved());
    GetParam().Do(form, choices, file);
    EXPECT_FALSE(form.gradeTableUnsaved());
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(questions.isEmpty()) << questions.join(' ').toStdString();
}

// The last argument names each case after its row, so a Name must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, CleanAfter,
    ::testing::Values(CleanCase{"SaveToAFile",
                                [](MainWindow& form, auto& choices, const QString& file) {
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

// One answer to the close question and its outcome. Closes and Saved are separate because
// answering No closes the window without writing a file.
struct CloseCase {
    const char* Name;
    WarningAnswer Answer;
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
    // Without a SaveChoice nothing is queued, which for a Yes answer plays the user cancelling the
    // save dialog.
    if (the.SaveChoice)
        choices = {Path(*the.SaveChoice)};

    EXPECT_EQ(form.close(), the.Closes);
    EXPECT_EQ(questions, QStringList{CloseQuestion});
    EXPECT_EQ(form.isVisible(), !the.Closes);
    // Yes opens the dialog even in the row where it is then cancelled; No and Cancel must not open
    // it.
    EXPECT_EQ(shownDialogs.size(), the.Answer == WarningAnswer::Yes ? 1 : 0) << "the save dialog";
    // The choice in the saving row is plain "oils", so finding "oils.lbr" also shows that the
    // extension is added on saving.
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("oils.lbr"))), the.Saved);
    if (the.Saved) {
        // Only the name was typed; the three numbers are those the row already held, written with
        // three decimals.
        EXPECT_EQ(WholeFile(Path(QStringLiteral("oils.lbr"))), QByteArray("Typed;1.000;0.420;0.500;\r\n"));
    }
    // Only a save clears the mark: after No the window is closed, yet the table still counts as
    // unsaved.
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

// The question leaves the window usable, so the user may close it again
// while the question waits: that close asks nothing more.
TEST_F(UnsavedTable, ASecondCloseWhileTheQuestionWaitsAsksNothingMore)
{
    TypeName(QStringLiteral("Typed"));
    // Replaces the three boxes: the refusal does nothing, the yes-or-no question answers false,
    // and the three-way question calls close() again before it answers No. If that inner close
    // asked too, the handler would be entered again and questions would hold more than one entry.
    SetWarningBoxes({[](const QString&) {}, [](const QString&) { return false; },
                     [&](const QString& question) {
                         questions << question;
                         form.close();
                         return WarningAnswer::No;
                     }});
    EXPECT_TRUE(form.close());
    EXPECT_EQ(questions, QStringList{CloseQuestion});
}

} // namespace
