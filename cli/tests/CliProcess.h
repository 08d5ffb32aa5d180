#pragma once
// The built vlagomer-cli run as a child process, its output and exit status
// collected.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct CliResult {
    int ExitCode = -1; // 128 + signal when killed; -1 when it did not end in time
    std::string Out, Err;
    std::chrono::milliseconds Elapsed{};
};

// Where the child's standard output goes; its standard error is a pipe.
enum class OutputTo { Pipe, Terminal };

// The locale variables the child runs with, which choose the language of
// its messages. Those left empty are removed: the test's own environment
// never decides.
struct CliLocale {
    std::string Lang;
    std::string LcMessages;
    std::string LcAll;
};

inline const CliLocale RussianUser{"ru_RU.UTF-8", "", ""};
inline const CliLocale EnglishUser{"en_US.UTF-8", "", ""};

class CliProcess {
public:
    CliProcess(const CliLocale& locale, const std::vector<std::string>& arguments, OutputTo output = OutputTo::Pipe);
    ~CliProcess(); // kills it if it still runs
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Collects output until standard output holds `text` or the time is up.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Collects output until the process ends or the time is up.
    CliResult Wait(std::chrono::milliseconds timeout);

private:
    bool Collect(std::chrono::steady_clock::time_point deadline, const std::string* untilOut);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::chrono::steady_clock::time_point started_;
    CliResult result_;
};

// The system's reason as the user's locale words and encodes it: in Russian
// where the C library has its Russian texts, else as in the C locale.
std::string SystemReason(int error, const std::string& locale);

CliResult RunCli(const CliLocale& locale, const std::vector<std::string>& arguments,
                 std::chrono::milliseconds timeout = std::chrono::seconds(90), OutputTo output = OutputTo::Pipe);

// The name the program under test opens the device by. Run under Wine
// (VLAGOMER_WINE_PORTS names the prefix's dosdevices folder), the Windows
// program reaches the device through a COM name linked to it.
std::string PortOf(const std::string& device);
