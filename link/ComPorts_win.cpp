#include "link/ComPorts.h"

#include "platform/WideText.h"

#include <windows.h>
// After <windows.h>; <initguid.h> makes the class GUID defined here, not only declared.
#include <cfgmgr32.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <tuple>

namespace {

// The GUID of the COM port device interface, defined here so that no import
// library is needed for it.
constexpr GUID ComPortInterface = {0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

class RegistryKey {
public:
    explicit RegistryKey(HKEY key = nullptr) : key_(key) {}
    ~RegistryKey()
    {
        if (key_ != nullptr && key_ != INVALID_HANDLE_VALUE)
            ::RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY Get() const { return key_ != INVALID_HANDLE_VALUE ? key_ : nullptr; }

private:
    HKEY key_;
};

class DeviceList {
public:
    explicit DeviceList(HDEVINFO list) : list_(list) {}
    ~DeviceList()
    {
        if (list_ != INVALID_HANDLE_VALUE)
            ::SetupDiDestroyDeviceInfoList(list_);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    HDEVINFO Get() const { return list_; }

private:
    HDEVINFO list_;
};

// A string value as stored: without the terminating zeros a writer may or
// may not have put in.
std::wstring StoredString(std::vector<wchar_t> data, DWORD bytes)
{
    data.resize(bytes / sizeof(wchar_t));
    while (!data.empty() && data.back() == L'\0')
        data.pop_back();
    return std::wstring(data.begin(), data.end());
}

std::optional<std::wstring> StringValue(HKEY key, const wchar_t* name)
{
    DWORD type = 0, bytes = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1);
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return StoredString(std::move(data), bytes);
}

std::string FriendlyName(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    DWORD type = 0, bytes = 0;
    ::SetupDiGetDeviceRegistryPropertyW(list, &device, SPDRP_FRIENDLYNAME, &type, nullptr, 0, &bytes);
    if (bytes == 0)
        return {};
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1);
    if (!::SetupDiGetDeviceRegistryPropertyW(list, &device, SPDRP_FRIENDLYNAME, &type,
                                             reinterpret_cast<BYTE*>(data.data()), bytes, &bytes)
        || type != REG_SZ)
        return {};
    return Utf8FromWide(StoredString(std::move(data), bytes));
}

std::wstring InstanceId(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    DWORD size = 0;
    ::SetupDiGetDeviceInstanceIdW(list, &device, nullptr, 0, &size);
    std::wstring id(size, L'\0');
    if (size == 0 || !::SetupDiGetDeviceInstanceIdW(list, &device, id.data(), size, &size))
        return {};
    id.resize(id.find(L'\0') == std::wstring::npos ? id.size() : id.find(L'\0'));
    return id;
}

// Every device of the list that has a port name; `seen` (instance ids) keeps
// a device found in both lists from coming twice.
void AddDevices(HDEVINFO list, std::set<std::wstring>& seen, std::vector<ComPortDevice>& devices)
{
    if (list == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(list, index, &device); ++index) {
        if (const std::wstring id = InstanceId(list, device); !id.empty() && !seen.insert(id).second)
            continue;
        const RegistryKey key(::SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE));
        if (key.Get() == nullptr)
            continue;
        const std::optional<std::wstring> portName = StringValue(key.Get(), L"PortName");
        if (!portName || portName->empty())
            continue;
        // A device remembered but not plugged in has no node in the device tree.
        ULONG status = 0, problem = 0;
        const bool present = ::CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) == CR_SUCCESS;
        devices.push_back({Utf8FromWide(*portName), FriendlyName(list, device), present});
    }
}

std::string_view WithoutDevicePrefix(std::string_view name)
{
    constexpr std::string_view prefix = "\\\\.\\";
    return name.starts_with(prefix) ? name.substr(prefix.size()) : name;
}

// "COM12" sorts as (COM, 12): COM names first, by number; then other
// names with a number at their end (a virtual port driver's "CNCA0") by
// their text before the number and by the number; then the rest by text.
std::tuple<bool, std::string, std::optional<unsigned long>, std::string> SortKey(const std::string& name)
{
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    std::string prefix = name.substr(0, digits);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::optional<unsigned long> number;
    if (unsigned long value = 0; digits < name.size()
        && std::from_chars(name.data() + digits, name.data() + name.size(), value).ec == std::errc())
        number = value;
    return {prefix != "COM" || !number, prefix, number, name};
}

} // namespace

std::vector<std::string> RegisteredComPorts()
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &opened)
        != ERROR_SUCCESS)
        return {}; // no serial driver has started since the system did
    const RegistryKey key(opened);
    DWORD longestName = 0, longestData = 0;
    if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                           &longestData, nullptr, nullptr)
        != ERROR_SUCCESS)
        return {};

    std::vector<std::string> names;
    std::vector<wchar_t> valueName(longestName + 1);
    std::vector<wchar_t> data(longestData / sizeof(wchar_t) + 1);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(valueName.size());
        DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LSTATUS result = ::RegEnumValueW(key.Get(), index, valueName.data(), &nameLength, nullptr, &type,
                                               reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (result != ERROR_SUCCESS)
            break; // ERROR_NO_MORE_ITEMS; a port added meanwhile shows at the next call
        if (type != REG_SZ)
            continue;
        const std::string name = Utf8FromWide(StoredString(data, bytes));
        if (!name.empty())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
    return names;
}

std::vector<ComPortDevice> ComPortDevices()
{
    std::set<std::wstring> seen;
    std::vector<ComPortDevice> devices;
    const DeviceList ports(::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, 0));
    AddDevices(ports.Get(), seen, devices);
    const DeviceList comInterfaces(
        ::SetupDiGetClassDevsW(&ComPortInterface, nullptr, nullptr, DIGCF_DEVICEINTERFACE));
    AddDevices(comInterfaces.Get(), seen, devices);
    return devices;
}

bool SamePortName(std::string_view a, std::string_view b)
{
    a = WithoutDevicePrefix(a);
    b = WithoutDevicePrefix(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}
