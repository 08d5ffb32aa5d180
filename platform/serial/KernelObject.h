#pragma once
// What a handle stands for: a port or an event.
namespace serial {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // The handle has been closed. The object itself lives on while an
    // operation started on it has not finished.
    virtual void Close() {}
};

} // namespace serial
