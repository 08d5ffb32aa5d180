// vlagomer-cli ports: the serial devices as the window's port list shows them.
#include "cli/Commands.h"
#include "cli/Messages.h"

#include "link/PortDiscovery.h"

#include <iostream>

int ListPorts(const CliCommand& command)
{
    // Root is handed to the search as given, which lets a run list a device tree other than the
    // system's own.
    const std::vector<SerialDevice> devices = DiscoverSerialDevices(command.Root);
    for (const SerialDevice& device : devices) {
        std::cout << device.Path;
        if (!device.Target.empty())
            std::cout << "  -> " << device.Target;
        if (!device.Description.empty())
            std::cout << "  " << device.Description;
        std::cout << '\n';
    }
    // Finding no device is not a failure: standard output stays empty and the status is still
    // ExitSuccess.
    if (devices.empty())
        std::cerr << "vlagomer-cli: " << Messages(command.Language)(Message::NoSerialDevices) << '\n';
    return ExitSuccess;
}
