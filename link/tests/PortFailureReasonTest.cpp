// Why a port would not open: the link opens the real device, and the
// reason is told from the error it left and from the device itself.
#include "link/SerialLink.h"
#include "link/PortFailureReason.h"
#include "platform/serial/UucpLock.h"

#include "platform/WinSerial.h"
#include "platform/tests/serial/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <QString>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the window does: open through the link, and on failure ask for the
// reason with the error the open left behind.
std::string ReasonOfFailedOpen(const std::string& name)
{
    SerialLink link;
    link.Open(QString::fromStdString(name));
    // Read straight after Open, since the calls that follow may set the last error anew.
    const DWORD error = GetLastError();
    const bool opened = link.OpenOk();
    link.Close();
    // The word "opened" holds none of the expected texts, so a port that opens against expectation
    // fails the test and shows why in the message.
    return opened ? std::string("opened") : PortFailureReason(name, error);
}

// Runs the body as the unprivileged user "nobody" in a child process when
// the test runs as the superuser, whom no file permission stops; else here.
std::string AsUnprivilegedUser(const std::function<std::string()>& body)
{
    if (::geteuid() != 0)
        return body();
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return "no user nobody";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    // The rights are given up in a child because a process cannot take them back after setuid, and
    // the rest of the test still needs them.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The order matters: groups and gid can be changed only while still superuser, so setuid
        // comes last. Emptying the extra groups keeps an inherited membership, such as dialout,
        // from opening the port after all.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(1);
        // Only the text travels back; a failed EXPECT inside the body would be lost with the
        // child. The child then leaves through _exit, which skips the exit handlers and stream
        // buffers copied from the parent.
        const std::string reason = body();
        const bool written = ::write(pipe[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string reason;
    char chunk[512];
    // read returns 0 only when no write end is open any more, hence the parent closed its own
    // first. Reading comes before waitpid so that a child with a long text is not stuck on a full
    // pipe.
    for (ssize_t count; (count = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        reason.append(chunk, static_cast<std::size_t>(count));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reason;
}

// ReasonCase takes the fixture by reference and the fixture takes ReasonCase as its parameter, so
// one has to be declared ahead.
class PortReasons;

// `prepare` runs before the open and `expected` after it, so the expected texts can use what the
// preparation left in the fixture, such as the child's process id or the lock file's path.
struct ReasonCase {
    const char* label;
    // Makes the situation; returns the port name to open.
    std::function<std::string(PortReasons&)> prepare;
    // Texts the reason must hold.
    std::function<std::vector<std::string>(PortReasons&)> expected;
    bool unprivileged = false;
};

class PortReasons : public ::testing::TestWithParam<ReasonCase> {
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vlagomer-ports-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        if (holder != nullptr)
            CloseHandle(holder);
        // The check is needed: `child` is -1 when none was started, and kill(-1, SIGKILL) would
        // hit all processes this user may signal.
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        fs::remove_all(folder);
        // The lock file lies in /run/lock, outside `folder`, so it is removed on its own.
        if (!lockFile.empty())
            ::unlink(lockFile.c_str());
    }

    // The terminal refused to everyone but the superuser and the group
    // dialout, as a distribution sets up serial ports.
    std::string TerminalOfGroupDialout()
    {
        const group* dialout = ::getgrnam("dialout");
        // Mode 0660 with group dialout gives others no access, which refuses nobody. In the
        // remaining cases mode 0 refuses owner, group and others alike, so it also works for an
        // ordinary user who owns the terminal.
        if (::geteuid() == 0 && dialout != nullptr) {
            EXPECT_EQ(::chown(terminal.Path().c_str(), 0, dialout->gr_gid), 0);
            EXPECT_EQ(::chmod(terminal.Path().c_str(), 0660), 0);
        } else {
            EXPECT_EQ(::chmod(terminal.Path().c_str(), 0), 0);
        }
        return terminal.Path();
    }

    std::string TerminalHeldHere()
    {
        holder = CreateFileA(terminal.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
        EXPECT_NE(holder, INVALID_HANDLE_VALUE);
        return terminal.Path();
    }

    // Another process opens the port and holds it, while this one keeps the
    // terminal open as well, as a simulator keeps its own end: the holder
    // named is the one with the lock.
    std::string TerminalHeldByChild()
    {
        // The pipe makes the parent wait until the child holds the port; without it the link might
        // get there first. The child sends 'y' when its open succeeded, 'n' when not.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        child = ::fork();
        if (child == 0) {
            const HANDLE held = CreateFileA(terminal.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
            const char state = held == INVALID_HANDLE_VALUE ? 'n' : 'y';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &state, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char state = 0;
        EXPECT_EQ(::read(ready[0], &state, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(state, 'y');
        return terminal.Path();
    }

    // A program that takes no flock marks the port with a lock file only,
    // holding its id as short text; this process has the terminal open.
    std::string TerminalLockedByChild()
    {
        // This child makes no attempt on the port; it only lends the lock file the id of a living
        // process until TearDown.
        child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        // The name is derived from the path with links resolved. The member is set before the file
        // is made, so TearDown knows what to remove.
        lockFile = "/run/lock/" + serial::LockFileName(fs::canonical(terminal.Path()).string());
        std::ofstream(lockFile) << child << '\n';
        return terminal.Path();
    }

    std::string PlainFile()
    {
        std::ofstream(folder / "readings.txt") << "W = 1.23\n";
        return (folder / "readings.txt").string();
    }

    std::string UnpluggedLink()
    {
        // ttyUSB9 is never created: the link exists but its target does not, which sets this case
        // apart from a name that does not exist at all.
        fs::create_symlink(folder / "ttyUSB9", folder / "usb-FTDI_FT232R_USB_UART-if00-port0");
        return (folder / "usb-FTDI_FT232R_USB_UART-if00-port0").string();
    }

    fs::path folder;
    serial::testing::PseudoTerminal terminal;
    HANDLE holder = nullptr;
    pid_t child = -1;
    std::string lockFile;
};

TEST_P(PortReasons, NameTheCauseAndTheRemedyOnOneLine)
{
    const std::string name = GetParam().prepare(*this);
    const auto attempt = [&] { return ReasonOfFailedOpen(name); };
    const std::string reason = GetParam().unprivileged ? AsUnprivilegedUser(attempt) : attempt();
    for (const std::string& text : GetParam().expected(*this))
        EXPECT_NE(reason.find(text), std::string::npos) << "«" << text << "» missing from: " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}

std::vector<std::string> PermissionTexts(PortReasons& test)
{
    std::vector<std::string> texts{"Нет доступа к " + test.terminal.Path()};
    // The same condition as in TerminalOfGroupDialout: only then is the open tried as nobody on a
    // port of dialout, so that the advice can name both. Otherwise only the refusal itself is
    // looked for.
    if (::geteuid() == 0 && ::getgrnam("dialout") != nullptr)
        texts.insert(texts.end(), {"пользователь nobody не входит в группу dialout",
                                   "«sudo usermod -aG dialout nobody»", "войдите в систему заново"});
    return texts;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PortReasons,
    ::testing::Values(
        ReasonCase{"NoSuchDevice", [](PortReasons& t) { return (t.folder / "ttyUSB0").string(); },
                   [](PortReasons& t) {
                       // The folder is new for each test, so ttyUSB0 is missing in it whatever is
                       // plugged into the machine.
                       return std::vector<std::string>{"Устройства " + (t.folder / "ttyUSB0").string() + " нет",
                                                       "адаптер не подключён", "Выберите порт из списка"};
                   }},
        ReasonCase{"AdapterUnplugged", [](PortReasons& t) { return t.UnpluggedLink(); },
                   [](PortReasons&) { return std::vector<std::string>{"больше нет", "адаптер отключён"}; }},
        ReasonCase{"EmptyName", [](PortReasons&) { return std::string(); },
                   [](PortReasons&) { return std::vector<std::string>{"Имя порта не задано"}; }},
        ReasonCase{"PermissionDenied", [](PortReasons& t) { return t.TerminalOfGroupDialout(); },
                   PermissionTexts, true},
        ReasonCase{"HeldByAnotherProgram", [](PortReasons& t) { return t.TerminalHeldHere(); },
                   [](PortReasons& t) {
                       // The closing bracket keeps a PID from matching part of a longer one: "(PID
                       // 12)" is not found in "(PID 123)".
                       return std::vector<std::string>{"Порт " + t.terminal.Path() + " занят",
                                                       "(PID " + std::to_string(::getpid()) + ")",
                                                       "Закройте её"};
                   }},
        ReasonCase{"HeldByAProcessBesideOthersWithItOpen", [](PortReasons& t) { return t.TerminalHeldByChild(); },
                   [](PortReasons& t) {
                       return std::vector<std::string>{"(PID " + std::to_string(t.child) + ")"};
                   }},
        ReasonCase{"LockedByAProgramThatTakesNoFlock", [](PortReasons& t) { return t.TerminalLockedByChild(); },
                   [](PortReasons& t) {
                       return std::vector<std::string>{"Порт " + t.terminal.Path() + " занят",
                                                       "(PID " + std::to_string(t.child) + ", файл блокировки "
                                                           + t.lockFile + ")"};
                   }},
        ReasonCase{"RegularFile", [](PortReasons& t) { return t.PlainFile(); },
                   [](PortReasons&) {
                       return std::vector<std::string>{"не последовательный порт (это обычный файл)"};
                   }},
        ReasonCase{"Directory", [](PortReasons& t) { return t.folder.string(); },
                   [](PortReasons&) { return std::vector<std::string>{"не последовательный порт (это каталог)"}; }}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.label); });

} // namespace
