#include "grades/GradeTable.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

std::bitset<256> NumericKeys()
{
    std::bitset<256> keys;
    for (char ch : std::string_view("0123456789.+-\b"))
        keys.set(static_cast<unsigned char>(ch));
    return keys;
}

struct KeyCase {
    const char* name;
    int column;
    char16_t typed;
    char16_t result; // 0: discarded
};

void PrintTo(const KeyCase& row, std::ostream* os) { *os << row.name; }

class GradeKeyFilterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GradeKeyFilterTest, FiltersPerColumn)
{
    const KeyCase& row = GetParam();
    EXPECT_EQ(FilterGradeKey(row.column, QChar(row.typed), NumericKeys()).unicode(), row.result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GradeKeyFilterTest,
    ::testing::Values(KeyCase{"name_takes_letter", 1, u'a', u'a'},
                      KeyCase{"name_keeps_comma", 1, u',', u','},
                      KeyCase{"name_takes_cyrillic", 1, u'Ж', u'Ж'},
                      KeyCase{"name_takes_blank", 1, u' ', u' '},
                      KeyCase{"name_takes_enter", 1, u'\r', u'\r'},
                      KeyCase{"number_column_unfiltered", 0, u'x', u'x'},
                      KeyCase{"digit", 2, u'7', u'7'},
                      KeyCase{"comma_becomes_point", 3, u',', u'.'},
                      KeyCase{"point", 4, u'.', u'.'},
                      KeyCase{"plus", 2, u'+', u'+'},
                      KeyCase{"minus", 2, u'-', u'-'},
                      KeyCase{"backspace", 2, u'\b', u'\b'},
                      KeyCase{"letter_refused", 2, u'a', 0},
                      KeyCase{"exponent_letter_refused", 3, u'e', 0},
                      KeyCase{"blank_refused", 3, u' ', 0},
                      KeyCase{"cyrillic_refused", 4, u'Ж', 0},
                      KeyCase{"upper_half_of_byte_refused", 4, u'\u00B5', 0},
                      KeyCase{"enter_refused", 2, u'\r', 0},
                      KeyCase{"escape_refused", 2, u'\x1b', 0},
                      KeyCase{"semicolon_refused", 2, u';', 0}));

TEST(GradeTableContent, HeaderAndDefaultRows)
{
    const GradeRowTexts& header = GradeTableHeader();
    EXPECT_EQ(header[0], QStringLiteral("Номер"));
    EXPECT_EQ(header[1], QStringLiteral("Место отбора"));
    // The last letters are Cyrillic, not the Latin letters that look the same.
    EXPECT_EQ(header[2].back().unicode(), 0x0410);
    EXPECT_EQ(header[3].back().unicode(), 0x0412);
    EXPECT_EQ(header[4].back().unicode(), 0x0421);

    const GradeRowTexts row = DefaultGradeRow(32);
    EXPECT_EQ(row[0], QStringLiteral("32"));
    EXPECT_TRUE(row[1].isEmpty());
    EXPECT_EQ(row[2], QStringLiteral("1.000"));
    EXPECT_EQ(row[3], QStringLiteral("0.420"));
    EXPECT_EQ(row[4], QStringLiteral("0.500"));
}

} // namespace
