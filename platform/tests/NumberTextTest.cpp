/*
 * Pins down how numbers become text and text becomes numbers, mostly through tables of rows run as
 * parameterized tests. The parsing tests hold the reporting and the throwing form of a conversion
 * to the same verdict on the same text. The last test repeats a few conversions under a locale
 * with a decimal comma and then puts the process-wide locale back, since later tests share it.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace {

struct FormatCase {
    const char* name;
    const char* pattern;
    double value;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const FormatCase& row, std::ostream* os) { *os << row.name; }

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, Formats)
{
    EXPECT_EQ(FormatFloat(GetParam().pattern, GetParam().value), GetParam().expected);
}

// In a pattern a 0 is a digit that is always written and a # one that is written only when needed.
// With "#0.0##", 53.5304 rounds to 53.530 and loses its last zero, giving "53.53", while 1.0 keeps
// the one required decimal. Digits before the point are not cut to the pattern's width.
const FormatCase formatCases[] = {
    {"optional_decimals_dropped", "#0.0##", 1.0, "1.0"},
    {"optional_decimals_kept", "#0.0##", 0.42, "0.42"},
    {"three_decimals", "#0.0##", 0.425, "0.425"},
    {"negative", "#0.0##", -10.0, "-10.0"},
    {"leading_zero_kept", "#0.0##", 0.5, "0.5"},
    {"rounded_to_three", "#0.0##", 53.5304, "53.53"},
    {"whole_zero", "#####0", 0, "0"},
    {"whole_rounds_half_up", "#####0", 1106.5, "1107"},
    {"whole_large", "#####0", 65535, "65535"},
    {"more_digits_than_hashes", "#####0", 12345678901.0, "12345678901"},
    {"very_large", "#####0.00", 1e20, "100000000000000000000.00"},
    {"one_decimal", "###0.0", 18.790283203125, "18.8"},
    {"one_decimal_negative", "#####0.0", -323.0, "-323.0"},
    {"negative_rounding_to_zero_has_no_sign", "#####0.0", -0.04, "0.0"},
    {"negative_zero", "#####0.00", -0.0, "0.00"},
    {"two_decimals_zero", "#####0.00", 0, "0.00"},
    {"exact_half_away_from_zero", "#####0.00", 0.125, "0.13"},
    {"exact_negative_half_away_from_zero", "#####0.00", -0.125, "-0.13"},
    {"whole_negative_half", "#####0", -2.5, "-3"},
    // 1005 / 1000 lies just below 1.005 in binary, so it rounds down.
    {"binary_value_below_the_half", "#####0.00", 1005.0 / 1000, "1.00"},
    {"product_above_the_half", "#####0.00", 1005 * 0.001, "1.01"},
    {"carry_into_integer_part", "#####0.00", 9.999, "10.00"},
    {"carry_through_three_decimals", "###0.000", 0.9995, "1.000"},
    {"three_fixed_decimals_negative", "###0.000", -0.5, "-0.500"},
    {"three_fixed_decimals", "###0.000", 0.42f, "0.420"},
    {"tiny_negative_three_decimals", "###0.000", -0.0004, "0.000"},
};

// The row names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatFloatTest, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    bool parses;
    double value;
};

void PrintTo(const ParseCase& row, std::ostream* os) { *os << row.name; }

class StrToFloatTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrToFloatTest, FollowsTheOneRule)
{
    // No row expects this value, so a call that reports success without storing a result fails the
    // comparison.
    double value = -999;
    ASSERT_EQ(TryStrToFloat(GetParam().text, value), GetParam().parses) << '"' << GetParam().text << '"';
    if (GetParam().parses) {
        EXPECT_DOUBLE_EQ(value, GetParam().value);
        EXPECT_DOUBLE_EQ(StrToFloat(GetParam().text), GetParam().value);
    } else {
        EXPECT_THROW(StrToFloat(GetParam().text), EConvertError);
    }
}

// A point without digits counts as zero, even with a sign or an exponent, so ".e2" is 0. A sign
// alone, or an exponent without digits, is refused. Blanks may stand around the number but not
// inside it.
const ParseCase parseCases[] = {
    {"integer", "12", true, 12},
    {"decimal", "0.42", true, 0.42},
    {"plus_sign", "+1.5", true, 1.5},
    {"minus_sign", "-10.5", true, -10.5},
    {"blanks_around", "  6.8  ", true, 6.8},
    {"lone_point", ".", true, 0},
    {"point_first", ".5", true, 0.5},
    {"point_last", "5.", true, 5},
    {"signed_lone_point", "-.", true, 0},
    {"exponent", "1e3", true, 1000},
    {"exponent_signed", "2.5E-1", true, 0.25},
    {"lone_point_exponent", ".e2", true, 0},
    {"empty", "", false, 0},
    {"blanks_only", "   ", false, 0},
    {"lone_minus", "-", false, 0},
    {"lone_plus", "+", false, 0},
    {"comma", "0,5", false, 0},
    {"two_points", "1.2.3", false, 0},
    {"sign_after_digit", "1-", false, 0},
    {"letters", "abc", false, 0},
    {"hyphen_placeholder", "-----", false, 0},
    {"exponent_without_digits", "1e", false, 0},
    {"blank_inside", "1 2", false, 0},
    {"infinity_word", "inf", false, 0},
    {"not_a_number_word", "nan", false, 0},
    {"hex", "0x10", false, 0},
    {"cyrillic", "\xD0\xB0", false, 0},
    {"exponent_out_of_range", "1e999", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatTest, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StrToInt, AcceptsSignedDecimalWithLeadingZerosAndBlanks)
{
    EXPECT_EQ(StrToInt("1234"), 1234);
    EXPECT_EQ(StrToInt("001234"), 1234);
    EXPECT_EQ(StrToInt(" -7 "), -7);
    EXPECT_EQ(StrToInt("+0"), 0);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 by itself does not fit an int.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
}

TEST(StrToInt, RefusesEverythingElse)
{
    // The last two texts overflow: one lies just above the largest int, the other is too large
    // even for 64 bits.
    for (const char* text : {"", " ", "-", "12a", "1.0", "1e3", "0x1F", "2147483648", "99999999999999999999"}) {
        // A refused text must leave the caller's variable as it was, which the check for 42 shows.
        int value = 42;
        EXPECT_FALSE(TryStrToInt(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 42);
        EXPECT_THROW(StrToInt(text), EConvertError);
        EXPECT_EQ(StrToIntDef(text, 0), 0);
    }
}

TEST(NumberText, ErrorMessageNamesTheText)
{
    try {
        StrToFloat("1,5");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_NE(std::string(error.what()).find("'1,5'"), std::string::npos);
    }
}

// A Russian desktop writes numbers with a decimal comma; ours never do.
TEST(NumberText, IgnoresALocaleWithADecimalComma)
{
    // With a null name setlocale only reports the current locale. The answer is copied because a
    // later setlocale call may overwrite the text it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed (scripts/test generates it)";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    // The C locale and the C++ global locale are both switched, so neither a printf-style nor a
    // stream-style conversion may pick up the comma.
    const std::locale previousGlobal = std::locale::global(std::locale("ru_RU.UTF-8"));

    EXPECT_EQ(FormatFloat("#0.0##", 1.0), "1.0");
    EXPECT_EQ(FormatFloat("#####0.00", 1234.5), "1234.50");
    EXPECT_DOUBLE_EQ(StrToFloat("0.42"), 0.42);
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("0,42", value));

    // Installing a named C++ locale also sets the C locale, so the saved C locale is put back
    // last.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
