#pragma once
// Windows only: the system's UTF-16 text and the UTF-8 this program keeps
// its strings in. Invalid sequences become U+FFFD.
#include <string>
#include <string_view>

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);
