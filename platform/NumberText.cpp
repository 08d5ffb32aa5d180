/*
 * Converts numbers to text and back. Formatting reads the pattern into digit counts, expands the
 * value into its exact decimal digits, rounds that string by hand, then trims or pads each side of
 * the point. Parsing scans the syntax itself before any floating-point conversion, so the library
 * call sees only text already known to be well formed. The Try functions do the parsing and leave
 * the output untouched on failure; the other parsers wrap them and turn failure into an exception
 * or a fallback.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace {

struct Pattern {
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern ParsePattern(std::string_view pattern)
{
    Pattern result;
    const auto point = pattern.find('.');
    const auto integerPart = pattern.substr(0, point);
    for (char ch : integerPart)
        if (ch == '0')
            ++result.minIntegerDigits;
    if (point != std::string_view::npos) {
        // A '0' makes each place before it mandatory too, so "0.#0" requires two decimals, while
        // "#0.0##" requires one and allows three. minDecimals therefore cannot exceed maxDecimals.
        for (char ch : pattern.substr(point + 1)) {
            if (ch == '0')
                result.minDecimals = ++result.maxDecimals;
            else if (ch == '#')
                ++result.maxDecimals;
        }
    }
    return result;
}

// Every finite double has a finite decimal expansion; this precision is long
// enough to print it whole, so no rounding happens in the conversion.
constexpr int ExactFractionDigits = 1100;

// Digits of |value| rounded to `decimals` places, exact halves away from zero.
// Returns the integer digits and the decimals as one digit string.
std::string RoundedDigits(double magnitude, int decimals, int& integerDigits)
{
    // The largest double has 309 integer digits; with the point and 1100 decimals it takes 1410 of
    // these 2200 characters.
    std::string exact(2 * ExactFractionDigits, '\0');
    const auto [end, ec] = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                         std::chars_format::fixed, ExactFractionDigits);
    exact.resize(ec == std::errc{} ? static_cast<std::size_t>(end - exact.data()) : 0);

    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
    // Because the expansion is exact, this one digit settles the rounding: 0.125 to two places
    // drops a 5 and gives 0.13, while 1.005 is stored slightly lower and gives 1.00. `decimals`
    // must not exceed ExactFractionDigits, or the index passes the end.
    const char firstDropped = exact[point + 1 + decimals];
    integerDigits = static_cast<int>(point);

    // The carry runs left through nines. For 9.96 to one place the digits "99" become "00", then a
    // leading 1 makes "100" with two integer digits, read as 10.0.
    if (firstDropped >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++integerDigits;
        }
    }
    return digits;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

[[noreturn]] void ThrowNotFloat(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

} // namespace

std::string FormatFloat(std::string_view pattern, double value)
{
    // NaN and infinity must leave before the digit work, which relies on finding a '.' in the
    // expansion.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    const Pattern p = ParsePattern(pattern);
    int integerDigits = 0;
    std::string digits = RoundedDigits(std::fabs(value), p.maxDecimals, integerDigits);

    std::string integerPart = digits.substr(0, integerDigits);
    std::string decimals = digits.substr(integerDigits);
    while (static_cast<int>(decimals.size()) > p.minDecimals && decimals.back() == '0')
        decimals.pop_back();

    // Leading zeros go first and padding comes after, so 0.5 gives ".5" under "#.0" and "00.5"
    // under "00.0".
    const auto firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? std::string{} : integerPart.substr(firstNonZero);
    if (static_cast<int>(integerPart.size()) < p.minIntegerDigits)
        integerPart.insert(0, p.minIntegerDigits - integerPart.size(), '0');

    // Judged on the rounded digits, since -0.001 is below zero yet shows as "0.00" under "0.00".
    const bool roundsToZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !roundsToZero) ? "-" : "";
    text += integerPart;
    if (!decimals.empty())
        text += '.' + decimals;
    // A pattern without '0' can leave nothing of a zero: 0 under "#.##" would otherwise be an
    // empty text.
    if (text.empty() || text == "-")
        text += '0';
    return text;
}

bool TryStrToFloat(std::string_view text, double& value)
{
    std::string_view body = TrimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
        negative = body[i++] == '-';

    const std::size_t mantissaStart = i;
    bool anyDigit = false;
    while (i < body.size() && IsDigit(body[i])) {
        ++i;
        anyDigit = true;
    }
    bool point = false;
    if (i < body.size() && body[i] == '.') {
        point = true;
        ++i;
        while (i < body.size() && IsDigit(body[i])) {
            ++i;
            anyDigit = true;
        }
    }
    // This also turns away "NAN" and "INF", so what FormatFloat writes for those values does not
    // read back.
    if (!anyDigit && !point)
        return false;
    const std::size_t mantissaEnd = i;

    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        const std::size_t exponentDigits = i;
        while (i < body.size() && IsDigit(body[i]))
            ++i;
        if (i == exponentDigits)
            return false;
    }
    if (i != body.size())
        return false;

    double magnitude = 0.0;
    if (anyDigit) {
        // from_chars takes no leading sign, so the sign is applied afterwards.
        std::string digits(body.substr(mantissaStart));
        if (!IsDigit(digits.front()) && mantissaEnd == mantissaStart + 1)
            digits.insert(0, "0"); // a lone point before an exponent
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude,
                                               std::chars_format::general);
        // Well-formed text can still fail here by its range, as "1e999" does.
        if (ec != std::errc{} || end != digits.data() + digits.size())
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

double StrToFloat(std::string_view text)
{
    double value = 0.0;
    if (!TryStrToFloat(text, value))
        ThrowNotFloat(text);
    return value;
}

bool TryStrToInt(std::string_view text, int& value)
{
    std::string_view body = TrimBlanks(text);
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty())
        return false;
    std::int64_t magnitude = 0;
    for (char ch : body) {
        if (!IsDigit(ch))
            return false;
        magnitude = magnitude * 10 + (ch - '0');
        // Checked at each digit, so the 64-bit sum cannot overflow however long the text is. One
        // past the int maximum is let through because -2147483648 needs it; without the minus sign
        // the check below refuses it.
        if (magnitude > std::int64_t{std::numeric_limits<int>::max()} + 1)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int StrToInt(std::string_view text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int StrToIntDef(std::string_view text, int fallback)
{
    // The fallback also stands in for numbers outside the int range.
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}
