#pragma once
// Handle numbers for ports and events. A number is never given out twice in
// the life of the process, so a stale handle can only be refused, never reach
// an object opened later.
#include "platform/WinTypes.h"
#include "platform/serial/KernelObject.h"

#include <memory>

namespace serial {

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object, or null when the handle is not open.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// Takes the handle out of the table; null when it was not open.
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> Find(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

} // namespace serial
