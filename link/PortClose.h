#pragma once
// Closing a port whose workers may still be at it.
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

// Closes the port once its workers, already asked to stop, can no longer
// touch it, and what was written has left the port. On Windows a closed handle's value is soon given to the next file
// or port opened, so their pending calls are cancelled and they are waited
// for first. Our own layer never reuses a handle and ends every
// pending call at the close, so there the workers end by themselves.
void ClosePort(HANDLE port, const std::vector<std::weak_ptr<TThread>>& workers);
