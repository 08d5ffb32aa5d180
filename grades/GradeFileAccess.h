#pragma once
// The system calls under grade list files, one file per system: what kind of
// file a path names, a write in place, a read that never waits on a device.
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>

// Whether the path may be replaced by renaming a new file over it: it is
// missing, or a regular file itself rather than a link to one.
bool ReplaceableByRename(const QString& path);

// Creates or truncates the file and writes the bytes into it; the open does
// not wait for a pipe's reader. False when any step fails.
bool WriteInPlace(const QString& path, std::string_view bytes);

// Hands the file's bytes, up to maxBytes, to `take` chunk by chunk until it
// returns false. Only a regular file is opened: anything else (a pipe, a
// terminal, a folder) is refused at once. False when refused or unreadable.
bool ReadRegularFile(const QString& path, std::size_t maxBytes, const std::function<bool(std::string_view)>& take);
