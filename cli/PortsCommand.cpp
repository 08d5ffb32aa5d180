// vlagomer-cli ports: the serial devices as the window's port list shows them.
#include "cli/Commands.h"

#include "link/PortDiscovery.h"

#include <iostream>

int ListPorts(const CliCommand& command)
{
    const std::vector<SerialDevice> devices = DiscoverSerialDevices(command.Root);
    for (const SerialDevice& device : devices) {
        std::cout << device.Path;
        if (!device.Target.empty())
            std::cout << "  -> " << device.Target;
        if (!device.Description.empty())
            std::cout << "  " << device.Description;
        std::cout << '\n';
    }
    if (devices.empty())
        std::cerr << "vlagomer-cli: no serial devices found; is the adapter plugged in?\n";
    return ExitSuccess;
}
