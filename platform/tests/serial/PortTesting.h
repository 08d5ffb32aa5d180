#pragma once
// Opening and configuring a port the way the program does, and handles that
// close themselves.
#include "link/SerialLink.h"
#include "platform/WinSerial.h"
#include "platform/tests/serial/PseudoTerminal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <sys/resource.h>
#include <utility>

#include <gtest/gtest.h>

namespace serial::testing {

// GetOverlappedResult's last argument.
constexpr BOOL Wait = 1;
constexpr BOOL DontWait = 0;

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~ScopedHandle() { Close(); }
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    // Closes now; the number stays readable, as a stale handle.
    BOOL Close()
    {
        const BOOL closed = Valid() ? CloseHandle(handle_) : 0;
        handle_ = nullptr;
        return closed;
    }

private:
    HANDLE handle_;
};

// Exclusive, overlapped, as the serial link opens it.
inline HANDLE OpenPort(const std::string& name)
{
    return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// The whole configuration step of the serial link; false at the first call
// that fails.
inline bool ConfigureAsTheProgramDoes(HANDLE port)
{
    DCB block{};
    block.DCBlength = sizeof(DCB);
    if (!GetCommState(port, &block))
        return false;
    ForceLineSettings(block);
    COMMTIMEOUTS none{};
    return SetCommState(port, &block) && SetCommTimeouts(port, &none) && SetupComm(port, 2000, 2000)
           && PurgeComm(port, PURGE_RXCLEAR);
}

inline HANDLE NewEvent()
{
    return CreateEventA(nullptr, 1, 1, nullptr);
}

// CPU time the calling thread has used: a wait that spins shows here.
inline std::chrono::microseconds ThreadCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The result of a call made on another thread. A call still blocked after
// the limit would stay blocked for good (nothing is left to wake it), so the
// run ends there rather than hang until the test driver's timeout.
template <class T>
T ResultWithin(std::future<T>& call, std::chrono::seconds limit, const char* what)
{
    if (call.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "%s is still blocked after %lld s\n", what, static_cast<long long>(limit.count()));
        std::abort();
    }
    return call.get();
}

// A port opened and configured as the program does it, with a completion
// record of its own, on a pseudo-terminal whose far end the test plays.
class ConfiguredPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = ScopedHandle(OpenPort(line_.Path()));
        ASSERT_TRUE(port_.Valid()) << GetLastError();
        ASSERT_TRUE(ConfigureAsTheProgramDoes(port_.Get())) << GetLastError();
        ASSERT_TRUE(SetCommMask(port_.Get(), EV_RXCHAR));
        record_.hEvent = event_.Get();
    }

    PseudoTerminal line_;
    ScopedHandle port_;
    ScopedHandle event_{NewEvent()};
    OVERLAPPED record_{};
    DWORD events_ = 0;
};

} // namespace serial::testing
