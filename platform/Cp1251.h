#pragma once
// The single-byte Cyrillic code page in which names travel to and from the
// instrument and in which grade list files are stored.
#include <QString>

#include <string>
#include <string_view>

// Every one of the 256 byte values maps to a character and back.
QString Cp1251ToText(std::string_view bytes);

// A character the code page cannot hold becomes '?'; *lossy (when given)
// tells whether that happened.
std::string TextToCp1251(const QString& text, bool* lossy = nullptr);
