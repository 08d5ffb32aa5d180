#pragma once
// What each program prints for --version, and how it was built.
#include <string>
#include <string_view>

// "PROGRAM VERSION" and a line end, the version the build was made as.
std::string VersionText(std::string_view program);

// The compiler, the target and the build type: "GCC 12.2.0, x86_64 Linux, RelWithDebInfo".
std::string BuildText();
