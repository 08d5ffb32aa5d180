// Saving the grade table to grade list files and loading it back, in the
// real window with real files in a temporary folder.
#include "app/tests/GradeWindowTesting.h"

#include "grades/GradeListFile.h"
#include "grades/GradeTable.h"
#include "platform/testing/FileTesting.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A window fixture with a temporary folder beside it, so that a test can compare the bytes on
// disk, the grid and the recorded messages after one click. A test fills rows with SetRow, queues
// a path in choices and, where an overwrite may be asked about, a reply in answers, and then
// clicks the real button. The queues have to be filled before the click, because the dialog is
// answered while the click is still running.
class GradeFiles : public GradeWindow {
protected:
    QString Path(const QString& name) const { return folder.filePath(name); }

    QStringList Entries() const { return FolderEntries(folder.path()); }

    // The texts are read as UTF-8, so Cyrillic literals arrive as written. An empty string makes
    // the cell empty; it does not bring back the default.
    void SetRow(int row, const char* name, const char* a, const char* b, const char* c)
    {
        form.setGradeRow(row, {QString::fromUtf8(name), QString::fromUtf8(a), QString::fromUtf8(b),
                               QString::fromUtf8(c)});
    }

    // Starts at row 1 because row 0 is the header. Two snapshots are equal only if the name and
    // the three coefficients agree in each row; the number column is not compared.
    std::vector<GradeRecord> Table() const
    {
        std::vector<GradeRecord> rows;
        for (int row = 1; row < GradeTableRows; ++row)
            rows.push_back(Row(row));
        return rows;
    }

    static GradeRecord Default(int row)
    {
        // Index 0 is skipped: the grid's first column holds the row number, while a GradeRecord
        // begins with the name.
        const GradeRowTexts texts = DefaultGradeRow(row);
        return {texts[1], texts[2], texts[3], texts[4]};
    }

    // Made anew for each test, and removed with its contents when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(GradeFiles, SavedRowsLoadBackFromRow1AndTheRestKeepTheirDefaults)
{
    SetRow(2, "Самотлор", "1.000", "0.420", "0.500");
    SetRow(7, "N;x", "1,5", "", "-0.1");
    // Chosen without an extension; the table is expected in oils.lbr.
    choices = {Path(QStringLiteral("oils"))};
    form.saveFileButton->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    EXPECT_TRUE(questions.isEmpty());
    // Names are stored in Windows-1251, one byte a letter. Each field ends with ';' and each line
    // with CR LF, and the empty field of row 7 stays as ';;'. The ';' inside its name has to
    // become ',', or the name would be read back as two fields.
    EXPECT_EQ(WholeFile(Path(QStringLiteral("oils.lbr"))),
              QByteArray("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0;1.000;0.420;0.500;\r\nN,x;1,5;;-0.1;\r\n"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral(
                            "Строка 7: знак \";\" в имени записан в файл как \",\": он разделяет поля файла.")});
    EXPECT_EQ(form.fileLinesList->lineCount(), 2);
    EXPECT_EQ(form.spareLabel->text(), QStringLiteral("2"));

    // An edit that the load must replace. Row 7 still holds "N;x" from above and has to return to
    // its default as well, which the loop over rows 3 to 32 checks.
    SetRow(1, "edited", "2", "2", "2");
    choices = {Path(QStringLiteral("oils.lbr"))};
    form.loadFileButton->click();
    EXPECT_EQ(Row(1), (GradeRecord{QStringLiteral("Самотлор"), QStringLiteral("1.000"), QStringLiteral("0.420"),
                                   QStringLiteral("0.500")}));
    // The name with ';' comes back with ',' and every field in its place
    // (the empty B field moves C left, as any empty field does).
    EXPECT_EQ(Row(2), (GradeRecord{QStringLiteral("N,x"), QStringLiteral("1,5"), QStringLiteral("-0.1"), QString()}));
    for (int row = 3; row <= 32; ++row)
        EXPECT_EQ(Row(row), Default(row)) << "row " << row;
    EXPECT_EQ(form.gradeGrid->cell(0, 2), QStringLiteral("2")) << "row numbers stay";
    EXPECT_EQ(form.fileLinesList->lineCount(), 2);
}

// The title names the file the grid holds; a save's message lasts until the
// grid is filled anew.
TEST_F(GradeFiles, TheTitleNamesTheFileTheGridHolds)
{
    // Before a file is saved or loaded the title is the bare WindowTitle; later the same text
    // stays in front of the path.
    EXPECT_EQ(form.windowTitle(), WindowTitle);
    SetRow(1, "N", "1.000", "0.420", "0.500");
    const QString saved = Path(QStringLiteral("first.lbr"));
    choices = {saved};
    form.saveFileButton->click();
    EXPECT_TRUE(form.windowTitle().endsWith(QDir::toNativeSeparators(saved))) << form.windowTitle().toStdString();
    EXPECT_TRUE(form.statusBar->message().startsWith(QStringLiteral("Файл сохранён: ")));

    // A copy with the same contents, so a changed title can come only from the other path.
    const QString other = Path(QStringLiteral("second.lbr"));
    QFile::copy(saved, other);
    choices = {other};
    form.loadFileButton->click();
    EXPECT_TRUE(form.windowTitle().endsWith(QDir::toNativeSeparators(other))) << form.windowTitle().toStdString();
    EXPECT_TRUE(form.windowTitle().startsWith(WindowTitle));
    EXPECT_EQ(form.statusBar->message(), QString()) << "the save's message is gone with the load";
}

// An untouched grid has default coefficients in its rows but no names, and that counts as empty.
// The refusal comes before a dialog is shown and before a line reaches the scratch list.
TEST_F(GradeFiles, AnEmptyTableIsNotSaved)
{
    form.saveFileButton->click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Список мест пуст")});
    EXPECT_TRUE(shownDialogs.empty());
    EXPECT_EQ(form.fileLinesList->lineCount(), 0);
}

// One way of naming the target. Both paths are relative to the test's folder, and answerYes
// matters only where existed is true, since otherwise no question is asked.
struct SaveCase {
    const char* name;
    const char* chosen;
    const char* written; // the file that receives the table
    bool existed;
    bool answerYes;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// not the raw bytes of the struct.
void PrintTo(const SaveCase& row, std::ostream* os) { *os << row.name; }

class SaveTargets : public GradeFiles, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTargets, FollowTheExtensionRuleAndTheOverwriteAnswer)
{
    // The point in the folder's name is there to mislead: a search for the extension over the
    // whole path would find ".2/oils" and leave out ".lbr".
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("v1.2")));
    const QString written = Path(QString::fromUtf8(GetParam().written));
    const QByteArray old = "old;1;2;3;\r\n";
    if (GetParam().existed)
        WriteWholeFile(written, old);
    SetRow(1, "new", "1", "2", "3");
    choices = {Path(QString::fromUtf8(GetParam().chosen))};
    // Queued for each case, even where no file existed; there the questions list must stay empty
    // and the answer goes unused.
    answers = {GetParam().answerYes};
    form.saveFileButton->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    if (GetParam().existed)
        EXPECT_EQ(questions, QStringList{QStringLiteral("Файл существует. Переписать?")});
    else
        EXPECT_TRUE(questions.isEmpty());
    // The old bytes survive only if the file existed and the answer was No, which is the case
    // OverwriteNo; the other five expect the new row.
    const bool replaced = !GetParam().existed || GetParam().answerYes;
    EXPECT_EQ(WholeFile(written), replaced ? QByteArray("new;1;2;3;\r\n") : old);
}

// OverwriteYes chooses "oils" while the file on disk is "oils.lbr". The question therefore has to
// be decided on the name after the extension is added, or the file would be replaced without
// asking.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveTargets,
    ::testing::Values(SaveCase{"NoExtensionGetsLbr", "oils", "oils.lbr", false, false},
                      SaveCase{"OtherExtensionIsKept", "oils.txt", "oils.txt", false, false},
                      SaveCase{"LoneTrailingPointIsKept", "oils.", "oils.", false, false},
                      SaveCase{"PointInTheFolderOnly", "v1.2/oils", "v1.2/oils.lbr", false, false},
                      SaveCase{"OverwriteYes", "oils", "oils.lbr", true, true},
                      SaveCase{"OverwriteNo", "oils.lbr", "oils.lbr", true, false}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// A cancelled load used to reset the table and refill it from the lines
// staged last: the user's edits were lost.
TEST_F(GradeFiles, CancellingTheOpenDialogLeavesTableAndScratchListAsTheyWere)
{
    // Saved first so that the scratch list holds a line that differs from the edited table. A
    // refill from that list would show as "saved" in row 1 and would lose row 9.
    SetRow(1, "saved", "1", "2", "3");
    choices = {Path(QStringLiteral("a.lbr"))};
    form.saveFileButton->click();
    SetRow(1, "edited", "4", "5", "6");
    SetRow(9, "typed", "7", "8", "9");
    const std::vector<GradeRecord> before = Table();
    const QStringList scratch = form.fileLinesList->lines();
    // Set by hand, to have a text that the start of the load can empty.
    form.gradeStatusLine->setText(QStringLiteral("Загрузка окончена"));

    form.loadFileButton->click(); // no choice queued: cancelled
    // One dialog from the save and one from the load: the load did get as far as asking.
    ASSERT_EQ(shownDialogs.size(), 2u);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(form.fileLinesList->lines(), scratch);
    EXPECT_EQ(form.gradeStatusLine->text(), QString()) << "the status line is emptied at the start";
}

// Two failures in turn, a write that runs out of room and a folder that does not exist. Both must
// give the same message with the chosen path and leave the folder with its one old file.
TEST_F(GradeFiles, AFailedSaveNamesTheFileKeepsTheOldOneAndLeavesNoTemporaryFile)
{
    const QString path = Path(QStringLiteral("oils.lbr"));
    const QByteArray old = "old;1;2;3;\r\n";
    WriteWholeFile(path, old);
    // 200 letters of name plus 9 bytes for ";1;2;3;" and the line end make 209 bytes, more than
    // the 64 allowed below. The temporary string lives until this statement ends, so its c_str()
    // is valid throughout the call.
    SetRow(1, std::string(200, 'x').c_str(), "1", "2", "3");
    choices = {path};
    answers = {true};

    {
        // Kept in a block of its own, so that noRoom is destroyed before the files are checked and
        // before the second save.
        const FileSizeLimit noRoom(64);
        form.saveFileButton->click();
    }

    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot create file ") + path});
    EXPECT_EQ(WholeFile(path), old);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("oils.lbr")});

    // Emptied so that the second failure's message is compared on its own.
    errors.clear();
    // The folder "gone" is not created, so no file can be made in it.
    const QString missing = Path(QStringLiteral("gone/oils.lbr"));
    choices = {missing};
    form.saveFileButton->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot create file ") + missing});
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("oils.lbr")});
}

// The file has to be opened before the table is reset. With the order turned round, row 3 would
// come back as its default.
TEST_F(GradeFiles, AFileThatCannotBeOpenedIsNamedAndTheTableStays)
{
    SetRow(3, "mine", "1", "2", "3");
    const std::vector<GradeRecord> before = Table();
    const QString missing = Path(QStringLiteral("typed name.lbr"));
    choices = {missing};
    form.loadFileButton->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot open file ") + missing});
    EXPECT_EQ(Table(), before);
}

// Only what fills 32 rows is read: a huge binary file neither exhausts
// memory nor stalls the window.
TEST_F(GradeFiles, AHugeBinaryFileLoadsOnlyWhatFillsTheTable)
{
    // 64 << 20 bytes are 64 MiB.
    QByteArray bytes(64 << 20, '\0');
    std::mt19937 random(11);
    // random() % 255 + 1 lies between 1 and 255, so no byte is zero, while ';' and line ends turn
    // up by chance. The fixed seed gives the same bytes in each run.
    for (char& byte : bytes)
        byte = static_cast<char>(random() % 255 + 1);
    const QString path = Path(QStringLiteral("huge.bin"));
    WriteWholeFile(path, bytes);
    choices = {path};
    form.loadFileButton->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    EXPECT_LE(form.fileLinesList->lineCount(), GradeListMaxLines);
    for (int row = 1; row <= 32; ++row)
        EXPECT_LE(static_cast<std::size_t>(Row(row).Name.size()), GradeListMaxLineBytes) << "row " << row;
}

// A pipe or a terminal typed into the open dialog (/dev/ttyUSB0 is a
// plausible slip) is refused at once instead of blocking the window.
TEST_F(GradeFiles, OnlyARegularFileIsLoaded)
{
    SetRow(3, "mine", "1", "2", "3");
    const std::vector<GradeRecord> before = Table();
    const QString pipe = Path(QStringLiteral("pipe.lbr"));
    // A pipe under an ordinary .lbr name: the name does not give it away, only the type of the
    // file does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the load wait on the pipe after all, a writer that comes and
    // goes ends the wait, and the test fails instead of hanging.
    std::thread writer([&] {
        // Longer than the 4 seconds allowed below, so a load that had to wait for this writer
        // cannot pass the time check.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        // With O_NONBLOCK, opening a pipe for writing fails at once if nobody has it open for
        // reading. When the load refused the pipe, end is therefore negative and the thread simply
        // finishes.
        const int end = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (end >= 0)
            ::close(end);
    });
    const auto started = std::chrono::steady_clock::now();
    choices = {pipe};
    form.loadFileButton->click();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    // A std::thread destroyed while still joinable ends the whole program, so no ASSERT may stand
    // between its start and this line. The wait also makes the test last about 5 seconds when it
    // passes.
    writer.join();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot open file ") + pipe});
    EXPECT_EQ(Table(), before);
}

TEST_F(GradeFiles, CharactersOutsideTheCodePageAreWrittenAsQuestionMarksAndTheirRowsTold)
{
    SetRow(2, "plain", "1", "2", "3");
    SetRow(4, "a中b", "1", "2", "3");
    // The emoji takes two UTF-16 units in a QString, yet one '?' is expected: a replacement stands
    // for a character, not for a unit.
    SetRow(6, "c", "1", "2", "😀");
    choices = {Path(QStringLiteral("lossy.lbr"))};
    form.saveFileButton->click();
    EXPECT_EQ(WholeFile(Path(QStringLiteral("lossy.lbr"))), QByteArray("plain;1;2;3;\r\na?b;1;2;3;\r\nc;1;2;?;\r\n"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral(
                            "Строки 4, 6: знаки, которых нет в кодировке Windows-1251, записаны в файл как \"?\".")});
}

// The real boxes and dialogs, answered through the window that shows.
class GradeFilePrompts : public GradeFiles {
protected:
    void SetUp() override
    {
        // Has to come first: it leaves the recording handlers installed and the earlier ones in
        // previousBoxes and previousChooser. Each setter below installs its argument and hands
        // back what was installed until then.
        GradeFiles::SetUp();
        recordingBoxes = SetWarningBoxes(previousBoxes);
        recordingChooser = SetFileChooser(previousChooser);
    }
    void TearDown() override
    {
        // Put back before the base TearDown runs, so that it finds the handlers as its own SetUp
        // left them.
        SetWarningBoxes(std::move(recordingBoxes));
        SetFileChooser(std::move(recordingChooser));
        GradeFiles::TearDown();
    }

    // A "Warning!" box has no owner and does not block the windows, so it is
    // found among the shown top-level windows rather than as the modal one.
    static QWidget* ShownDialog()
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        // The list also holds hidden windows and windows that are no dialogs, hence both tests.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(window) && window->isVisible())
                return window;
        return nullptr;
    }

    // Runs action on the next dialog once it shows; closes it after.
    void OnNextModal(std::function<void(QWidget*)> action)
    {
        // OnNextModal must be called before the click that opens the dialog: the click does not
        // return while a modal dialog is open, and only a timer run by the dialog's own event loop
        // can reach it. The parent destroys a timer that found no dialog.
        auto* timer = new QTimer(&form);
        timer->setInterval(10);
        // The action is moved into the lambda because OnNextModal has returned by the time the
        // timer fires. What the action itself captures by reference must live until the dialog is
        // closed.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
            if (QWidget* shown = ShownDialog()) {
                // Stopped before the action runs: events handled inside the action could otherwise
                // bring another tick and start it a second time.
                timer->stop();
                // Deferred, since the timer is still emitting the signal that runs this lambda.
                timer->deleteLater();
                action(shown);
                // A failed check inside action must not leave the test waiting.
                if (auto* dialog = qobject_cast<QDialog*>(shown); dialog && dialog->isVisible())
                    dialog->reject();
            }
        });
        timer->start();
    }

    // The base fixture's handlers, kept here while the real boxes and dialogs are in use.
    WarningBoxes recordingBoxes;
    FileChooser recordingChooser;
};

TEST_F(GradeFilePrompts, WarningBoxHasNoOwnerAndTheTitleWarning)
{
    QString title, text;
    // Starts non-null, so the nullptr expected at the end can only have come from the box.
    QWidget* owner = &form;
    OnNextModal([&](QWidget* shown) {
        auto* box = qobject_cast<QMessageBox*>(shown);
        // A failed ASSERT leaves only this lambda; OnNextModal then rejects the dialog, and the
        // test goes on to its checks.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    form.saveFileButton->click();
    EXPECT_EQ(title, QStringLiteral("Warning!"));
    EXPECT_EQ(text, QStringLiteral("Список мест пуст"));
    EXPECT_EQ(owner, nullptr);
}

TEST_F(GradeFilePrompts, DialogsStartInTheSortsFolderWithTheFilterAndOfferTheNameChosenLast)
{
    SetRow(1, "N", "1", "2", "3");
    const QString chosen = Path(QStringLiteral("first.lbr"));
    QStringList filters;
    QString selectedFilter, directory;
    OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        // Read before setDirectory moves the dialog into the test's folder.
        directory = dialog->directory().absolutePath();
        // Typed into the name field, as a user does.
        dialog->setDirectory(QFileInfo(chosen).path());
        // The object name of the name field in Qt's own file dialog. A native dialog has no such
        // child, and the next check would fail.
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameField, nullptr);
        nameField->setText(QFileInfo(chosen).fileName());
        // QFileDialog makes done() protected while QDialog has it public, hence the cast. The
        // function is virtual, so QFileDialog's own version still runs and takes the typed name.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    form.saveFileButton->click();
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Списоки сортов (*.lbr)"), QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(selectedFilter, filters.value(0));
    EXPECT_EQ(directory, QDir(form.sortsFolder()).absolutePath());
    EXPECT_EQ(WholeFile(chosen), QByteArray("N;1;2;3;\r\n"));
    EXPECT_EQ(form.statusBar->message(), QStringLiteral("Файл сохранён: ") + chosen) << "the status bar tells where it went";

    QStringList offered;
    OnNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        // Nothing has been typed yet, so this is the name the dialog offers by itself.
        offered = dialog->selectedFiles();
        dialog->reject();
    });
    form.saveFileButton->click();
    EXPECT_EQ(offered, QStringList{chosen});
    EXPECT_EQ(form.statusBar->message(), QString()) << "a cancelled save wrote no file";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
}

} // namespace
