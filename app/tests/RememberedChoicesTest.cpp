// Choices kept from one run to the next: the settings file itself, what a new
// window offers from it, and files that cannot be used.
#include "app/tests/WindowTesting.h"

#include "app/FileChoice.h"
#include "app/RememberedChoices.h"
#include "app/WindowPlacement.h"
#include "platform/serial/PseudoTerminalPair.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// A fixture with a settings path inside a temporary folder. The tests build RememberedChoices or a
// whole MainWindow on that path one after another, each standing for a run of the program, so that
// values pass between them through the file alone.
class ChoicesFile : public ::testing::Test {
protected:
    // In a folder not made yet, as on a first start.
    QString path() const { return folder.filePath(QStringLiteral("vlagomer/vlagomer.conf")); }
    // Makes the folder first, since QFile creates a file but not the folders above it. The file is
    // closed when the function returns, so a reader then finds it complete.
    void Write(const QByteArray& contents) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).path()));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir folder;
};

TEST_F(ChoicesFile, WrittenAndReadBackByTheNextRun)
{
    // Still alive when next reads the file below, so each setter must write at once and not leave
    // it to the destructor.
    RememberedChoices first(path());
    first.SetPort(QStringLiteral("/dev/ttyUSB1"));
    first.SetFolder(QStringLiteral("OpenDialog1"), QStringLiteral("/home/лаборант/Сорта"));
    first.SetFolder(QStringLiteral("SaveDialog1"), QStringLiteral("/tmp"));
    // A negative coordinate is a proper one: a second screen may lie to the left of the first.
    first.SetPosition({-40, 25});

    const RememberedChoices next(path());
    EXPECT_EQ(next.Port(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(next.Folder(QStringLiteral("OpenDialog1")), QStringLiteral("/home/лаборант/Сорта"));
    EXPECT_EQ(next.Folder(QStringLiteral("SaveDialog1")), QStringLiteral("/tmp"));
    EXPECT_EQ(next.Position(), QPoint(-40, 25));
}

// None of these stops the start or yields a value; a file that is not
// settings is written afresh by the next choice.
TEST_F(ChoicesFile, UnusableFileRemembersNothing)
{
    // writable tells whether a choice made afterwards can be kept; a folder standing at the file's
    // path cannot be replaced by a file.
    const struct {
        const char* name;
        std::function<void()> make;
        bool writable;
    } rows[] = {
        {"missing", [] {}, true},
        {"binary garbage", [&] { Write(QByteArray("\x00\xff[\x01=\n\xfe]]]=\x00", 12)); }, true},
        {"a section never closed", [&] { Write("[port\nlast=/dev/ttyS3\n"); }, true},
        {"values of the wrong kind",
         [&] { Write("[port]\nlast=1, 2\n[window]\nposition=left,top\n[folders]\nOpenDialog1=@Variant(\\0\\0\\0\\x7f)\n"); },
         true},
        {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(path())); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before left, then makes the root again, so that each row starts from
        // an empty folder.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        row.make();

        RememberedChoices choices(path());
        EXPECT_EQ(choices.Port(), QString());
        EXPECT_EQ(choices.Folder(QStringLiteral("OpenDialog1")), QString());
        EXPECT_EQ(choices.Position(), std::nullopt);

        // The window reads the same file and must fall back to its defaults: the port COM1 and the
        // folder of the sorts for the dialog.
        MainWindow form{RememberedChoices(path())};
        EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("COM1"));
        EXPECT_EQ(form.openDialog.Folder(), form.sortsFolder());

        choices.SetPort(QStringLiteral("/dev/ttyS0"));
        // Where the file cannot be written the port stays empty, so the object does not claim a
        // choice that the next run would not find.
        EXPECT_EQ(choices.Port(), row.writable ? QStringLiteral("/dev/ttyS0") : QString());
    }
}

// Something else planted at the file's path is neither read nor written
// through: it is replaced by a regular file when the window closes.
TEST_F(ChoicesFile, OnlyARegularFileOfItsOwnIsReadOrWritten)
{
    const QString target = folder.filePath(QStringLiteral("target.conf"));
    const QByteArray settings("[port]\nlast=/dev/ttyS7\n");
    // The first row and the last hold settings that could be read, so a port other than COM1 would
    // show that the link was followed or the oversized file taken.
    const struct {
        const char* name;
        std::function<void()> make;
    } rows[] = {
        {"a link to another file",
         [&] {
             QFile file(target);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(settings);
             file.close();
             ASSERT_TRUE(QFile::link(target, path()));
         }},
        {"a link to no file", [&] { ASSERT_TRUE(QFile::link(target, path())); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); }},
        {"a huge file",
         [&] {
             Write(settings);
             QFile file(path());
             ASSERT_TRUE(file.resize(99 * 1024 * 1024));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(QFileInfo(path()).path());
        row.make();
        // Only the first row makes the target. For the others the expected contents are empty,
        // which also stands for a file that does not exist.
        const QByteArray targetBefore = QFile::exists(target) ? settings : QByteArray();

        QPoint closedAt;
        {
            // In the pipe's row, a plain blocking open for reading would wait here for a writer
            // that does not come.
            MainWindow form{RememberedChoices(path())};
            EXPECT_EQ(form.portNameBox->currentText(), QStringLiteral("COM1"));
            form.show();
            closedAt = form.pos();
            form.close();
        }

        // Both checks are needed, because isFile() follows a link and would be true for a link to
        // a regular file as well.
        const QFileInfo kept(path());
        EXPECT_FALSE(kept.isSymLink());
        EXPECT_TRUE(kept.isFile());
        // The 99 MB file must have been replaced, not added to.
        EXPECT_LT(kept.size(), 1024);
        EXPECT_EQ(RememberedChoices(path()).Position(), closedAt);
        // If the target cannot be opened the result is empty, so this also fails when writing
        // through the link to no file has created one with contents.
        QFile written(target);
        EXPECT_EQ(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), targetBefore)
            << "the link's target is left as it was";
    }
}

TEST_F(ChoicesFile, KeptInTheUsersConfigurationFolder)
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    EXPECT_EQ(UserChoicesFile(), path());
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. An unset one is unset again, so that later tests find the environment as it was.
    if (previous.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
}

TEST_F(ChoicesFile, NextWindowOffersThePortThatOpenedAndTheDialogsFolders)
{
    // A pseudo-terminal gives a port that really opens, without any instrument.
    serial::PseudoTerminalPair line = serial::OpenPseudoTerminalPair();
    const QString port = QString::fromStdString(line.Path);
    QTemporaryDir elsewhere;
    {
        MainWindow form{RememberedChoices(path())};
        form.portNameBox->setCurrentText(QStringLiteral("/dev/no-such-port"));
        form.portButton->click();
        ASSERT_FALSE(form.portButton->isChecked());
        form.portNameBox->setCurrentText(port);
        form.portButton->click();
        ASSERT_TRUE(form.portButton->isChecked());
        form.portButton->click();

        // Moves the dialog to another folder and then chooses no file: the folder must be
        // remembered even so.
        const FileChooser previous = SetFileChooser([&](QFileDialog& dialog) -> std::optional<QString> {
            dialog.setDirectory(elsewhere.path());
            return std::nullopt;
        });
        form.loadFileButton->click();
        SetFileChooser(previous);
    }

    MainWindow next{RememberedChoices(path())};
    EXPECT_EQ(next.portNameBox->currentText(), port) << "the port that failed to open is not kept";
    EXPECT_EQ(next.openDialog.Folder(), QDir(elsewhere.path()).absolutePath());
    EXPECT_EQ(next.saveDialog.Folder(), next.sortsFolder()) << "each dialog keeps its own folder";
}

TEST_F(ChoicesFile, FolderGoneSinceIsNotOffered)
{
    // The temporary object writes the file and is gone at the end of the line. The folder "gone"
    // is not made, so the saved path leads nowhere.
    RememberedChoices(path()).SetFolder(QStringLiteral("SaveDialog1"), folder.filePath(QStringLiteral("gone")));
    MainWindow form{RememberedChoices(path())};
    EXPECT_EQ(form.saveDialog.Folder(), form.sortsFolder());
}

TEST_F(ChoicesFile, WindowPositionKeptOnCloseAndOffScreenOneIgnored)
{
    QPoint closedAt;
    {
        MainWindow form{RememberedChoices(path())};
        form.show();
        closedAt = form.pos();
        form.close();
    }
    EXPECT_EQ(RememberedChoices(path()).Position(), closedAt);

    RememberedChoices(path()).SetPosition({-30000, -30000});
    // Built without remembered choices, it shows where a window stands by default, which is what
    // an unusable position must lead to.
    const MainWindow unplaced;
    const MainWindow offScreen{RememberedChoices(path())};
    EXPECT_EQ(offScreen.pos(), unplaced.pos());

    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    ASSERT_FALSE(areas.isEmpty());
    const QPoint onScreen = areas[0].topLeft() + QPoint(10, 10);
    RememberedChoices(path()).SetPosition(onScreen);
    const MainWindow placed{RememberedChoices(path())};
    // Compared through PlaceOnScreen and not with onScreen itself, since a window too large for
    // the screen is moved and cut to fit.
    EXPECT_EQ(placed.frameGeometry(), PlaceOnScreen(onScreen, placed.frameGeometry().size(), areas));
    // Without this the test would also pass if the saved position were ignored and the default
    // happened to fit.
    EXPECT_NE(placed.pos(), unplaced.pos());
}

TEST(WindowPlacement, KeptOnScreen)
{
    const QList<QRect> screens{{0, 0, 1280, 800}, {1280, 0, 1920, 1080}};
    const QSize window(1338, 647);
    // The saved corner picks the screen, then the window is moved to fit: at 1100, 700 with size
    // 400 by 300 it goes to 1280 - 400 = 880 and 800 - 300 = 500. A width of 1338 is cut to 1280
    // at x = 0, while y stays 100, as 100 + 647 is within 800. A corner at y = -200 lies on no
    // screen, though the window would reach down to 447, so there is no place for it.
    const struct {
        const char* name;
        QPoint saved;
        QSize size;
        std::optional<QRect> placed;
    } rows[] = {
        {"inside the first screen", {10, 20}, {400, 300}, QRect(10, 20, 400, 300)},
        {"inside the second screen", {1400, 100}, window, QRect(1400, 100, 1338, 647)},
        {"sticking out right and below", {1100, 700}, {400, 300}, QRect(880, 500, 400, 300)},
        {"wider than the screen", {100, 100}, window, QRect(0, 100, 1280, 647)},
        {"larger than the screen both ways", {100, 100}, {1400, 900}, QRect(0, 0, 1280, 800)},
        {"past the last screen", {3300, 50}, window, std::nullopt},
        {"above every screen", {50, -200}, window, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PlaceOnScreen(row.saved, row.size, screens), row.placed) << row.name;
    // An empty list of screens gives no place, not a rectangle made up from the saved values.
    EXPECT_EQ(PlaceOnScreen({0, 0}, window, {}), std::nullopt) << "no screen";
}

} // namespace
