#include "link/PortFailureReason.h"

#include "link/ComPorts.h"
#include "platform/WideText.h"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace {

enum class Adapter { Unknown, Working, Unplugged, DriverFault };

// What the system knows of the device the name belongs to: a port whose
// device is present but whose driver did not register it is the sign of a
// driver that is missing or failed to start.
Adapter AdapterOf(const std::string& name)
{
    const std::vector<std::string> registered = RegisteredComPorts();
    if (std::any_of(registered.begin(), registered.end(),
                    [&](const std::string& port) { return SamePortName(port, name); }))
        return Adapter::Working;
    Adapter found = Adapter::Unknown;
    for (const ComPortDevice& device : ComPortDevices()) {
        if (!SamePortName(device.PortName, name))
            continue;
        if (device.Present)
            return Adapter::DriverFault;
        found = Adapter::Unplugged;
    }
    return found;
}

std::string DriverFault(const std::string& name)
{
    return "Драйвер адаптера " + name + " не установлен или не работает. Переустановите драйвер адаптера, "
           "подключите адаптер снова и выберите порт из списка.";
}

std::string Unplugged(const std::string& name)
{
    return "Адаптер порта " + name + " отключён. Подключите его и выберите порт из списка снова.";
}

// What the system knows to be wrong with the port's adapter, if anything.
std::optional<std::string> AdapterTrouble(const std::string& name)
{
    switch (AdapterOf(name)) {
    case Adapter::DriverFault:
        return DriverFault(name);
    case Adapter::Unplugged:
        return Unplugged(name);
    default:
        return std::nullopt;
    }
}

std::string Missing(const std::string& name)
{
    if (std::optional<std::string> trouble = AdapterTrouble(name))
        return *trouble;
    return "Порта " + name + " нет: адаптер не подключён или имя набрано с ошибкой. Выберите порт из списка.";
}

std::string NotAnswering(const std::string& name, DWORD error)
{
    if (std::optional<std::string> trouble = AdapterTrouble(name))
        return *trouble;
    if (error == ERROR_DEVICE_REMOVED)
        return "Устройство " + name + " отключилось во время открытия. Подключите его и откройте порт снова.";
    return "Адаптер " + name + " не отвечает: он отключён или его драйвер не работает. Подключите адаптер снова, "
           "а если не поможет, переустановите его драйвер.";
}

// The system's own words for the error, in Russian when the system has them.
std::string SystemMessage(DWORD error)
{
    for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)), DWORD{0}}) {
        wchar_t* buffer = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length == 0)
            continue;
        std::wstring text(buffer, length);
        ::LocalFree(buffer);
        // The text ends with a full stop and a line end; the reason's own sentence goes on after it.
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '
                                 || text.back() == L'.'))
            text.pop_back();
        if (!text.empty())
            return Utf8FromWide(text);
    }
    return {};
}

// A folder is refused as a port another program holds is: "access denied".
bool IsFolder(const std::string& name)
{
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

std::string PortFailureReason(const std::string& portName, DWORD error)
{
    if (portName.empty())
        return "Имя порта не задано: выберите порт из списка или введите имя порта, например COM3.";

    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Missing(portName);
    // A port another program holds is refused with "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        if (IsFolder(portName))
            return portName + " — папка, а не порт. Выберите порт из списка.";
        return "Порт " + portName + " занят другой программой. Закройте её и откройте порт снова.";
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_BAD_COMMAND:
    case ERROR_NOT_READY:
        return NotAnswering(portName, error);
    case ERROR_INVALID_NAME:
        return "«" + portName + "» — не имя порта. Выберите порт из списка или введите имя порта, например COM3.";
    case ERROR_INVALID_FUNCTION:
        return portName + " — не последовательный порт. Выберите порт из списка.";
    case ERROR_INVALID_PARAMETER:
        return "Драйвер " + portName + " не принял настройки линии 9600 8N1: выберите другой порт.";
    default:
        break;
    }
    const std::string message = SystemMessage(error);
    if (message.empty())
        return "Система не открыла " + portName + " (ошибка " + std::to_string(error) + ").";
    return "Система не открыла " + portName + ": " + message + " (ошибка " + std::to_string(error) + ").";
}

SystemFault LastSystemFault()
{
    const DWORD code = ::GetLastError();
    if (code == 0)
        return {};
    SystemFault fault{static_cast<int>(code), SystemMessage(code)};
    ::SetLastError(code);
    return fault;
}

std::string SerialErrorText(DWORD error)
{
    return SystemMessage(error);
}
