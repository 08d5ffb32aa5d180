/*
 * Maps handle numbers to shared objects in one process-wide table, with each access under its
 * mutex. Callers get shared ownership, so an object found here stays alive even if another thread
 * removes its handle meanwhile.
 */
#include "platform/serial/HandleTable.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace serial {

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Multiples of four, as the system's handles are: never 0 (null) and
    // never all ones (INVALID_HANDLE_VALUE).
    std::uintptr_t lastNumber = 0;
};

Table& TheTable()
{
    static Table table;
    return table;
}

} // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    Table& table = TheTable();
    const std::lock_guard lock(table.mutex);
    // The counter only grows, also across removals: the first handle is 4, the next 8.
    table.lastNumber += 4;
    table.objects.emplace(table.lastNumber, std::move(object));
    return reinterpret_cast<HANDLE>(table.lastNumber);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle)
{
    Table& table = TheTable();
    const std::lock_guard lock(table.mutex);
    const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle)
{
    Table& table = TheTable();
    const std::lock_guard lock(table.mutex);
    const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end())
        return nullptr;
    // Moved out so that a last reference is dropped by the caller, after the table's lock is
    // released, and no destructor runs under it.
    std::shared_ptr<KernelObject> object = std::move(found->second);
    table.objects.erase(found);
    return object;
}

} // namespace serial
