#pragma once
// Numbers as text, the same on every machine: '.' is the decimal separator
// whatever the user's regional settings, and nothing here consults the locale.
#include <stdexcept>
#include <string>
#include <string_view>

// Raised when a text does not convert; the message names the text.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formats by a pattern of '#', '0' and '.' such as "#0.0##" or "#####0.00":
// '0' digits always shown, '#' decimals only when not zero, no grouping.
// Rounds the exact binary value to nearest, exact halves away from zero;
// a value that rounds to zero carries no minus sign.
std::string FormatFloat(std::string_view pattern, double value);

// Leading and trailing blanks, an optional sign, digits with an optional '.'
// part (a lone '.' is 0), an optional exponent. Anything else does not parse.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text); // throws EConvertError

// Optional blanks around an optional sign and decimal digits, within 32 bits.
bool TryStrToInt(std::string_view text, int& value);
int StrToInt(std::string_view text); // throws EConvertError
int StrToIntDef(std::string_view text, int fallback);
