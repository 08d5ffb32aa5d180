#include "link/PortClose.h"

#include "platform/WinSerial.h"

#include <algorithm>
#include <chrono>
#include <thread>

void ClosePort(HANDLE port, const std::vector<std::weak_ptr<TThread>>& workers)
{
    // The last frame leaves whole before its write may be cancelled and the
    // handle goes.
    FlushFileBuffers(port);
    // A wait for serial events ends when the mask changes (Wine does not
    // cancel it otherwise). A worker between two calls starts its next one
    // after a cancel: the cancel is repeated until each has seen its stop
    // request and ended.
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (std::any_of(workers.begin(), workers.end(), [](const auto& worker) { return !worker.expired(); })
           && std::chrono::steady_clock::now() < giveUp) {
        SetCommMask(port, 0);
        CancelIoEx(port, nullptr);
        std::this_thread::sleep_for(2ms);
    }
    CloseHandle(port);
}
