#pragma once
// What each program prints for --version.
#include <string>
#include <string_view>

// "PROGRAM VERSION" and a line end, the version the build was made as.
std::string VersionText(std::string_view program);
