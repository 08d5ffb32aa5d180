#include "link/PortDiscovery.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Entries of one folder; a folder that is missing or unreadable has none.
std::vector<std::string> EntryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

// The number of "ttyUSB12" after the prefix "ttyUSB"; nothing when the rest
// is not all digits.
std::optional<unsigned long> NumberAfter(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    unsigned long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// The device nodes /dev/<prefix><n> that exist, in the order of n.
std::vector<std::string> NumberedDevices(const fs::path& dev, std::string_view prefix)
{
    std::vector<std::pair<unsigned long, std::string>> found;
    for (const std::string& name : EntryNames(dev)) {
        if (const auto number = NumberAfter(name, prefix))
            found.emplace_back(*number, name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [number, name] : found)
        names.push_back(std::move(name));
    return names;
}

// The kernel creates every ttyS the 8250 driver was built for, with or
// without a UART behind it; a port it found no UART for has the type 0.
// Drivers that report no type make a ttyS only for a device they have.
bool HasUart(const fs::path& root, const std::string& name)
{
    const fs::path tty = root / "sys/class/tty" / name;
    std::ifstream typeFile(tty / "type");
    int type = 0;
    if (typeFile >> type)
        return type != 0;
    std::error_code error;
    return fs::exists(tty / "device", error);
}

// Where a by-id link leads, as a name on the machine: "../../ttyUSB0"
// becomes "/dev/ttyUSB0".
std::string LinkTarget(const fs::path& link, const fs::path& shownFolder)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    if (error)
        return {};
    return (target.is_absolute() ? target : (shownFolder / target).lexically_normal()).string();
}

} // namespace

std::vector<SerialDevice> DiscoverSerialDevices(const fs::path& root)
{
    std::vector<SerialDevice> devices;

    const fs::path shownById = "/dev/serial/by-id";
    const fs::path byId = root / "dev/serial/by-id";
    std::vector<std::string> idNames = EntryNames(byId);
    std::sort(idNames.begin(), idNames.end());
    for (const std::string& name : idNames) {
        std::error_code error;
        // A link left behind by an adapter that has just been pulled leads nowhere.
        if (!fs::exists(byId / name, error))
            continue;
        devices.push_back({(shownById / name).string(), LinkTarget(byId / name, shownById), {}, name.starts_with("usb-")});
    }

    const fs::path dev = root / "dev";
    for (const std::string_view prefix : {"ttyUSB", "ttyACM"}) {
        for (const std::string& name : NumberedDevices(dev, prefix))
            devices.push_back({"/dev/" + name, {}, {}, true});
    }
    for (const std::string& name : NumberedDevices(dev, "ttyS")) {
        if (HasUart(root, name))
            devices.push_back({"/dev/" + name, {}, {}, false});
    }
    return devices;
}
