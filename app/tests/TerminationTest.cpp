// The program ended from outside by a signal, as kill, the end of a session or
// Ctrl+C in its terminal end it: the window closes as on "Закрыть", with its
// port closed and its lock file gone; typed edits wait in a recovery file
// that the next start offers back.
#include "app/tests/InstrumentPeer.h"
#include "app/tests/WindowTesting.h"

#include "app/MainWindowProgram.h"
#include "app/ProgramWindow.h"
#include "app/TerminationSignals.h"
#include "app/WarningBox.h"
#include "platform/serial/UucpLock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>
#include <deque>
#include <ostream>

namespace {

struct EndCase {
    const char* Name;
    int Signal;
    bool Typed;    // edits typed before the signal
    bool Restored; // the answer to the next start's question
};

void PrintTo(const EndCase& row, std::ostream* os) { *os << row.Name; }

class EndedBySignal : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override
    {
        previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        previousBoxes = SetWarningBoxes({[this](const QString& text) { questions << text; },
                                         [this](const QString& question) {
                                             questions << question;
                                             return GetParam().Restored;
                                         },
                                         [this](const QString& question) {
                                             questions << question;
                                             return WarningAnswer::Cancel;
                                         }});
    }

    void TearDown() override
    {
        SetWarningBoxes(std::move(previousBoxes));
        if (previousConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig);
    }

    QString recoveryFile() const { return config.filePath(QStringLiteral("vlagomer/unsaved.lbr")); }

    QTemporaryDir config;
    QByteArray previousConfig;
    WarningBoxes previousBoxes;
    QStringList questions;
};

TEST_P(EndedBySignal, ClosesTheWindowAsCloseDoesAndKeepsTypedEditsForTheNextStart)
{
    const EndCase& the = GetParam();
    InstrumentPeer instrument;
    const QString lock = QStringLiteral("/run/lock/") + QString::fromStdString(serial::LockFileName(instrument.Path()));
    bool lockWhileOpen = false;
    bool portOpenAtTheEnd = true;
    bool lockAtTheEnd = true;
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(20000);
    const int result = RunMainWindow([&] {
        std::unique_ptr<QWidget> window = CreateProgramWindow({});
        auto* form = static_cast<MainWindow*>(window.get());
        QTimer::singleShot(100, form, [&, form] {
            OpenPort(*form, instrument.Path());
            lockWhileOpen = QFileInfo::exists(lock);
            if (the.Typed) // as the cell's editor commits what was typed
                form->gradeGrid->model()->setData(form->gradeGrid->model()->index(0, 0), QStringLiteral("Typed"));
            ::raise(the.Signal);
        });
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, form, [&, form] {
            portOpenAtTheEnd = form->link().IsOpen();
            lockAtTheEnd = QFileInfo::exists(lock);
        });
        return window;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stuck.isActive()) << "the message loop did not end with the signal";
    EXPECT_TRUE(lockWhileOpen);
    EXPECT_FALSE(portOpenAtTheEnd);
    EXPECT_FALSE(lockAtTheEnd);
    EXPECT_TRUE(questions.isEmpty()) << "nobody is there to answer";
    ASSERT_EQ(QFileInfo::exists(recoveryFile()), the.Typed);

    const std::unique_ptr<QWidget> next = CreateProgramWindow({});
    auto& form = static_cast<MainWindow&>(*next);
    next->show();
    QTest::qWait(50);
    EXPECT_EQ(questions.size(), the.Typed ? 1 : 0);
    EXPECT_FALSE(QFileInfo::exists(recoveryFile())) << "offered once";
    const bool back = the.Typed && the.Restored;
    EXPECT_EQ(form.gradeRow(1).Name, back ? QStringLiteral("Typed") : QString());
    EXPECT_EQ(form.gradeTableUnsaved(), back) << "restored edits are still not saved";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(EndCase{"TermWithEditsRestored", SIGTERM, true, true},
                      EndCase{"HangUpWithEditsNotRestored", SIGHUP, true, false},
                      EndCase{"InterruptWithEditsRestored", SIGINT, true, true},
                      EndCase{"TermWithoutEdits", SIGTERM, false, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.Name); });

// Started under nohup, the program is meant to outlive the session: a
// signal ignored at the start stays ignored, during the watch and after it.
TEST(TerminationWatch, LeavesASignalIgnoredAtTheStartIgnored)
{
    ::signal(SIGHUP, SIG_IGN);
    bool ended = false;
    {
        const TerminationSignals watch([&] { ended = true; }, nullptr);
        ::raise(SIGHUP);
        QTest::qWait(50);
        EXPECT_FALSE(ended);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

} // namespace
