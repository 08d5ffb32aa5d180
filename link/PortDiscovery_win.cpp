#include "link/PortDiscovery.h"

#include "link/ComPorts.h"

#include <algorithm>

std::vector<SerialDevice> DiscoverSerialDevices(const std::filesystem::path&)
{
    const std::vector<ComPortDevice> known = ComPortDevices();
    std::vector<SerialDevice> devices;
    for (const std::string& name : RegisteredComPorts()) {
        // A device unplugged long ago may have had the same name; the one
        // plugged in now is the one the name stands for.
        const ComPortDevice* named = nullptr;
        for (const ComPortDevice& device : known) {
            if (SamePortName(device.PortName, name) && (named == nullptr || (device.Present && !named->Present)))
                named = &device;
        }
        devices.push_back({name, {}, named != nullptr ? named->FriendlyName : std::string(), false});
    }
    return devices;
}
