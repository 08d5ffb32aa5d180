// Why a port would not open, on Windows: the reason is told from the error
// the system gave and from what it knows of the port's device.
#include "link/PortDiscovery.h"
#include "link/PortFailureReason.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

// What the serial layer does: the device name the system opens, exclusively.
DWORD ErrorOfOpening(const std::string& name)
{
    const HANDLE port = ::CreateFileW(WideFromUtf8("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(port);
    return ERROR_SUCCESS;
}

struct OpenCase {
    const char* label;
    std::string name;
    std::vector<std::string> expected; // texts the reason must hold
};

class ReasonOfRealOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ReasonOfRealOpen, NamesTheCauseAndWhatToDo)
{
    const OpenCase& row = GetParam();
    const DWORD error = ErrorOfOpening(row.name);
    ASSERT_NE(error, DWORD{ERROR_SUCCESS}) << row.name << " opened";
    const std::string reason = PortFailureReason(row.name, error);
    for (const std::string& text : row.expected)
        EXPECT_NE(reason.find(text), std::string::npos) << "error " << error << ": " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReasonOfRealOpen,
    ::testing::Values(
        // COM255 is the last name a port can be given; no machine of ours has it.
        OpenCase{"NoSuchPort", "COM255", {"Порта COM255 нет", "имя набрано с ошибкой", "Выберите порт из списка"}},
        OpenCase{"NoSuchPortInSmallLetters", "com255", {"Порта com255 нет", "Выберите порт из списка"}},
        OpenCase{"Folder", "C:\\windows", {"C:\\windows — папка, а не порт", "Выберите порт из списка"}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.label); });

struct ErrorCase {
    const char* label;
    DWORD error;
    std::vector<std::string> expected;
};

class ReasonOfError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReasonOfError, NamesTheCauseAndWhatToDo)
{
    const ErrorCase& row = GetParam();
    const std::string reason = PortFailureReason("COM255", row.error);
    for (const std::string& text : row.expected)
        EXPECT_NE(reason.find(text), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\r'), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReasonOfError,
    ::testing::Values(
        // Windows refuses a port another program holds with "access denied".
        ErrorCase{"HeldByAnotherProgram", ERROR_ACCESS_DENIED,
                  {"Порт COM255 занят другой программой", "Закройте её и откройте порт снова"}},
        ErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION, {"Порт COM255 занят другой программой"}},
        ErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND, {"Порта COM255 нет", "Выберите порт из списка"}},
        ErrorCase{"DeviceNotAnswering", ERROR_GEN_FAILURE, {"Адаптер COM255 не отвечает", "переустановите его драйвер"}},
        ErrorCase{"DeviceNotConnected", ERROR_DEVICE_NOT_CONNECTED, {"Адаптер COM255 не отвечает", "Подключите адаптер снова"}},
        ErrorCase{"NotReady", ERROR_NOT_READY, {"Адаптер COM255 не отвечает"}},
        ErrorCase{"BadCommand", ERROR_BAD_COMMAND, {"Адаптер COM255 не отвечает"}},
        ErrorCase{"RemovedWhileOpening", ERROR_DEVICE_REMOVED, {"Устройство COM255 отключилось", "Подключите его"}},
        ErrorCase{"NotAName", ERROR_INVALID_NAME, {"«COM255» — не имя порта", "например COM3"}},
        ErrorCase{"NotASerialPort", ERROR_INVALID_FUNCTION, {"COM255 — не последовательный порт"}},
        ErrorCase{"LineSettingsRefused", ERROR_INVALID_PARAMETER, {"не принял настройки линии 9600 8N1"}},
        // Any other error: the system's own words for it, and its number.
        ErrorCase{"SystemsOwnWords", ERROR_SEM_TIMEOUT, {"Система не открыла COM255: ", "(ошибка 121)."}},
        ErrorCase{"NoWordsForIt", 0xDEADu, {"Система не открыла COM255 (ошибка 57005)."}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

TEST(ReasonOfEmptyName, AsksForAName)
{
    EXPECT_EQ(PortFailureReason("", ERROR_FILE_NOT_FOUND),
              "Имя порта не задано: выберите порт из списка или введите имя порта, например COM3.");
}

// The number of "COM12"; 0 for another name.
unsigned long ComNumber(const std::string& name)
{
    unsigned long number = 0;
    if (name.starts_with("COM"))
        std::from_chars(name.data() + 3, name.data() + name.size(), number);
    return number;
}

// Opening the ports is left out: a test has no business with the machine's devices.
TEST(PortList, ComPortsComeInTheOrderOfTheirNumbers)
{
    unsigned long previous = 0;
    for (const SerialDevice& device : DiscoverSerialDevices()) {
        SCOPED_TRACE(device.Path);
        EXPECT_TRUE(device.Target.empty());
        if (const unsigned long number = ComNumber(device.Path); number != 0) {
            EXPECT_GT(number, previous);
            previous = number;
        }
    }
}

} // namespace
