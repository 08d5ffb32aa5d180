// The main window on a real X server with a window manager, driven by input
// that passes through the server as a user's does (xdotool's test
// extension): window activation, grabs and popups are the server's and the
// window manager's, which the offscreen platform does not have.
#include "app/Application.h"
#include "app/ToolkitEnvironment.h"
#include "app/MainWindow.h"
#include "app/RememberedChoices.h"
#include "platform/controls/StringGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starts a program; its process id, or nothing when it cannot be run.
std::optional<pid_t> Spawn(const std::vector<std::string>& command, int outputFd = -1)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    return pid;
}

// Runs a program to its end; its output, or nothing when it failed.
std::optional<std::string> Run(const std::vector<std::string>& command)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const std::optional<pid_t> pid = Spawn(command, pipeFds[1]);
    close(pipeFds[1]);
    std::string output;
    char chunk[512];
    ssize_t got = 0;
    while (pid && (got = read(pipeFds[0], chunk, sizeof chunk)) > 0)
        output.append(chunk, std::size_t(got));
    close(pipeFds[0]);
    int status = 0;
    if (!pid || waitpid(*pid, &status, 0) != *pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Starts a server that ends with this process however it ends, and keeps
// none of its outputs, so that nothing waits on them after the test.
std::optional<pid_t> StartServer(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A virtual X server on a free display, with openbox managing its windows.
class XSession {
public:
    // `screen` as Xvfb takes it: "1366x768x24".
    explicit XSession(const std::string& screen = "1600x1000x24")
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        // The server picks a free display and writes its number to the pipe.
        server_ = StartServer({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen,
                         "-nolisten", "tcp"});
        close(pipeFds[1]);
        std::string number;
        pollfd watch{pipeFds[0], POLLIN, 0};
        const auto deadline = Clock::now() + 20s;
        while (server_ && Clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&watch, 1, 200) <= 0)
                continue;
            char chunk[16];
            const ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            number.append(chunk, std::size_t(got));
        }
        close(pipeFds[0]);
        if (number.find('\n') == std::string::npos) {
            failure_ = "Xvfb did not start (missing, or no display free)";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        setenv("DISPLAY", display_.c_str(), 1);
        manager_ = StartServer({"openbox"});
    }

    ~XSession()
    {
        if (manager_)
            Stop(*manager_);
        if (server_)
            Stop(*server_);
    }

    bool Started() const { return !display_.empty(); }
    const std::string& Failure() const { return failure_; }

    // Whether openbox has announced itself on the root window.
    static bool ManagerReady()
    {
        const std::optional<std::string> root = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        return root && root->find("window id") != std::string::npos;
    }

private:
    std::optional<pid_t> server_, manager_;
    std::string display_, failure_;
};

// What a user does with mouse and keyboard, through the X server.
class User {
public:
    explicit User(QWidget& window) : window_(window) {}

    void Click(QWidget* control) const
    {
        const QPoint at = control->mapTo(&window_, control->rect().center());
        Tool({"mousemove", "--window", std::to_string(window_.winId()), std::to_string(at.x()),
              std::to_string(at.y()), "click", "1"});
    }
    void Type(const QString& text) const { Tool({"type", "--delay", "20", text.toStdString()}); }
    void Key(const char* key) const { Tool({"key", key}); }

private:
    static void Tool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        ASSERT_TRUE(Run(arguments)) << "xdotool " << arguments[1] << " failed";
    }

    QWidget& window_;
};

template <class Kind>
Kind* ShownWindowOf()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* kind = qobject_cast<Kind*>(window); kind != nullptr && kind->isVisible())
            return kind;
    return nullptr;
}

// Steps of a user, each taken once what it waits for has come about. They
// run from a timer, so they go on inside the modal loop of a dialog they
// opened.
struct Step {
    const char* WaitsFor;
    std::function<bool()> Ready;
    std::function<void()> Act;
};

// The step that never became ready, or nothing when all were taken.
std::optional<std::string> RunSteps(const std::vector<Step>& steps, std::chrono::milliseconds patience)
{
    std::size_t next = 0;
    std::optional<std::string> stuck;
    auto since = Clock::now();
    QEventLoop done;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (next == steps.size() || stuck)
            return;
        if (steps[next].Ready()) {
            tick.stop(); // an action may open a dialog: no tick runs inside it twice
            steps[next].Act();
            ++next;
            since = Clock::now();
            tick.start();
        } else if (Clock::now() - since > patience) {
            stuck = steps[next].WaitsFor;
        }
        if (next == steps.size() || stuck) {
            // Whatever is left open ends, so that the loops unwind.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            if (QMessageBox* box = ShownWindowOf<QMessageBox>())
                box->close();
            done.quit();
        }
    });
    tick.start(50);
    done.exec();
    return stuck;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The program's application object on a virtual X server with openbox, as the
// program makes it; skips the test where no X server can be started.
class Desktop {
public:
    explicit Desktop(const std::string& screen = "1600x1000x24") : session_(screen)
    {
        if (!session_.Started())
            return;
        PrepareToolkitEnvironment();
        qputenv("QT_QPA_PLATFORM", "xcb");
        application_.emplace(argc_, argv_);
        Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ready_ = QTest::qWaitFor([] { return XSession::ManagerReady(); }, 20000);
    }

    bool Started() const { return session_.Started(); }
    const std::string& Failure() const { return session_.Failure(); }
    // Whether openbox manages the windows.
    bool Ready() const { return ready_; }

private:
    XSession session_;
    int argc_ = 1;
    char name_[14] = "desktop_tests";
    char* argv_[2] = {name_, nullptr};
    std::optional<Application> application_;
    bool ready_ = false;
};

#define START_DESKTOP(desktop)                                                                                        \
    if (!(desktop).Started())                                                                                         \
        GTEST_SKIP() << "no X server for this test: " << (desktop).Failure();                                         \
    ASSERT_TRUE((desktop).Ready()) << "openbox did not start"

// Once the window manager has framed a shown window, and the window has
// taken the place it goes to with that frame.
bool Framed(QWidget& window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000))
        return false;
    QTest::qWait(300);
    return true;
}

// After a dialog or a message box has closed, the main window is active
// again: the very next click works and the keys reach the field clicked.
TEST(DesktopSession, AfterEveryDialogTheWindowTakesTheNextClickAndKeys)
{
    Desktop desktop;
    START_DESKTOP(desktop);

    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vlagomer-desktop-XXXXXX"));
    const QString first = folder.filePath(QStringLiteral("first.lbr"));
    const QString second = folder.filePath(QStringLiteral("second.lbr"));
    WriteFile(first, "Alpha;1.000;0.420;0.500;\r\n");
    WriteFile(second, "Beta;2.000;0.420;0.500;\r\n");

    MainWindow form;
    form.pages->setCurrentIndex(1); // "Сорт нефти"
    form.show();
    const User user(form);
    const auto formActive = [&] { return QApplication::activeWindow() == &form; };
    const auto dialogActive = [] {
        QFileDialog* dialog = ShownWindowOf<QFileDialog>();
        return dialog != nullptr && QApplication::activeWindow() == dialog;
    };
    const auto loaded = [&](const char* name) {
        return [&form, formActive, name] {
            return ShownWindowOf<QFileDialog>() == nullptr && formActive()
                   && form.gradeGrid->cell(1, 1) == QLatin1String(name);
        };
    };

    const std::vector<Step> steps{
        {"the window is shown and active", formActive, [&] { user.Click(form.saveFileButton); }},
        {"the box \"Список мест пуст\" is active",
         [] { return ShownWindowOf<QMessageBox>() != nullptr && QApplication::activeWindow() != nullptr
                     && QApplication::activeWindow() == ShownWindowOf<QMessageBox>(); },
         [&] { user.Key("Return"); }},
        {"the window is active again after the box", [&] { return ShownWindowOf<QMessageBox>() == nullptr && formActive(); },
         [&] { user.Click(form.loadFileButton); }},
        {"the first click on \"Загрузить с ПК\" opens its dialog", dialogActive,
         [&] {
             user.Type(first);
             user.Key("Return");
         }},
        {"the first file is loaded and the window is active again", loaded("Alpha"), [&] { user.Click(form.loadFileButton); }},
        {"the next click on \"Загрузить с ПК\" opens its dialog", dialogActive,
         [&] {
             user.Type(second);
             user.Key("Return");
         }},
        {"the second file is loaded and the window is active again", loaded("Beta"), [&] { user.Click(form.accessCodeInput); }},
        {"the access code field takes the focus", [&] { return QApplication::focusWidget() == form.accessCodeInput; },
         [&] {
             user.Key("ctrl+a");
             user.Type(QStringLiteral("4321"));
         }},
        {"the access code typed arrives", [&] { return form.accessCodeInput->text() == QLatin1String("4321"); }, [] {}},
    };
    const std::optional<std::string> stuck = RunSteps(steps, 10s);
    EXPECT_FALSE(stuck) << "waited in vain: " << stuck.value_or("");
    EXPECT_EQ(form.accessCodeInput->text().toStdString(), "4321");
}

// An Alt letter is the key it is on the keyboard: "За&грузить с ПК" (Alt+Г)
// opens its dialog at Alt+U in the US layout, with the focus in a field
// typed into.
TEST(DesktopSession, CyrillicAltLetterAnswersInTheLatinLayoutToo)
{
    Desktop desktop;
    START_DESKTOP(desktop);
    ASSERT_TRUE(::Run({"setxkbmap", "us"})) << "setxkbmap failed";
    MainWindow form;
    form.pages->setCurrentWidget(form.gradePage);
    form.show();
    const User user(form);
    const auto formActive = [&] { return ShownWindowOf<QFileDialog>() == nullptr && QApplication::activeWindow() == &form; };
    const auto dialogActive = [] {
        QFileDialog* dialog = ShownWindowOf<QFileDialog>();
        return dialog != nullptr && QApplication::activeWindow() == dialog;
    };
    const std::vector<Step> steps{
        {"the window is shown and active", formActive, [&] { user.Click(form.accessCodeInput); }},
        {"the access code field takes the focus", [&] { return QApplication::focusWidget() == form.accessCodeInput; },
         [&] { user.Type(QStringLiteral("12")); }},
        {"the code typed arrives", [&] { return form.accessCodeInput->text().endsWith(QLatin1String("12")); },
         [&] { user.Key("alt+u"); }},
        {"Alt+U opens the dialog of \"Загрузить с ПК\"", dialogActive, [&] { user.Key("Escape"); }},
        {"the window is active again", formActive, [] {}},
    };
    const std::optional<std::string> stuck = RunSteps(steps, 10s);
    EXPECT_FALSE(stuck) << "waited in vain: " << stuck.value_or("");
}

// The frame openbox draws is where the window left it, start after start,
// from a position remembered and from the first start's own.
TEST(DesktopSession, WindowFrameOpensWhereItWasClosedStartAfterStart)
{
    Desktop desktop;
    START_DESKTOP(desktop);
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vlagomer-desktop-XXXXXX"));
    const QString file = folder.filePath(QStringLiteral("vlagomer.conf"));

    const auto startAndClose = [&] {
        MainWindow form{RememberedChoices(file)};
        form.show();
        EXPECT_TRUE(Framed(form));
        const QPoint frame = form.frameGeometry().topLeft();
        form.close();
        return frame;
    };
    const QPoint first = startAndClose();
    for (int start = 2; start <= 5; ++start)
        EXPECT_EQ(startAndClose(), first) << "start " << start;

    const QPoint chosen(37, 61);
    RememberedChoices(file).SetPosition(chosen);
    EXPECT_EQ(startAndClose(), chosen);
    EXPECT_EQ(startAndClose(), chosen);
}

struct SmallScreenRow {
    const char* name;
    std::string screen;
    QSize area;
};

void PrintTo(const SmallScreenRow& row, std::ostream* out)
{
    *out << row.screen;
}

class DesktopOnSmallScreen : public ::testing::TestWithParam<SmallScreenRow> {};

// The title bar and the close button stay on the screen; what does not fit
// scrolls.
TEST_P(DesktopOnSmallScreen, MainAndServiceWindowsFitWithTheirFrames)
{
    Desktop desktop(GetParam().screen);
    START_DESKTOP(desktop);
    const QRect area(QPoint(), GetParam().area);
    MainWindow form;
    form.show();
    form.openServiceWindow();
    for (QWidget* window : {static_cast<QWidget*>(&form), form.serviceWindow}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        ASSERT_TRUE(Framed(*window));
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    }
    // The service window's last control, the file output switch, scrolls into view.
    auto* scroller = form.serviceWindow->findChild<QScrollArea*>(QStringLiteral("ServiceScroller"));
    ASSERT_NE(scroller, nullptr);
    scroller->ensureWidgetVisible(form.fileOutputBox);
    const QRect shown(form.fileOutputBox->mapTo(scroller->viewport(), QPoint()), form.fileOutputBox->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(shown));
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopOnSmallScreen,
                         ::testing::Values(SmallScreenRow{"Netbook", "1024x600x24", {1024, 600}},
                                           SmallScreenRow{"Laptop", "1366x768x24", {1366, 768}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
