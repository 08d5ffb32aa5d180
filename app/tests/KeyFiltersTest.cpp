// The key filters of the window's inputs, key by key.
#include "app/KeyFilters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Turns keys and captions into expected results, row by row: a typed character into what a
// calibration input receives, the same for a grade cell where the answer depends on the column,
// and a caption's marked letter into a Latin Alt key. Each table has its row struct, a
// parameterized fixture and one test body that makes a single call and compares. No window is
// created and the rows share no state, so a changed rule shows as the failure of its own row.
struct KeyCase {
    const char* Name;
    char16_t Typed;
    char16_t Entered; // 0: discarded
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Failures then print the row's name instead of the struct's raw bytes.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.Name; }

class CalibrationKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CalibrationKeys, AreFiltered)
{
    EXPECT_EQ(FilterNumericKey(QChar(GetParam().Typed)), QChar(GetParam().Entered));
}

// The last four rows are control characters: Ctrl+C arrives as 0x03, the place of C in the
// alphabet, and the filter drops it like a letter. The shortcuts therefore have to work by another
// way than this filter; KeyboardTest checks that in a real window.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalibrationKeys,
    ::testing::Values(KeyCase{"Digit", u'7', u'7'}, KeyCase{"Point", u'.', u'.'}, KeyCase{"Comma", u',', u'.'},
                      KeyCase{"Minus", u'-', u'-'}, KeyCase{"Plus", u'+', u'+'},
                      KeyCase{"Backspace", u'\b', u'\b'}, KeyCase{"Letter", u'e', 0}, KeyCase{"Space", u' ', 0},
                      KeyCase{"Cyrillic", u'ж', 0}, KeyCase{"Latin1", u'\u00B2', 0},
                      KeyCase{"CopyShortcut", u'\x03', 0}, KeyCase{"PasteShortcut", u'\x16', 0},
                      KeyCase{"CutShortcut", u'\x18', 0}, KeyCase{"Enter", u'\r', 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

struct GradeKeyCase {
    const char* name;
    // 0 is the column of row numbers, 1 the name, 2 to 4 the coefficients.
    int column;
    char16_t typed;
    char16_t result; // 0: discarded
};

void PrintTo(const GradeKeyCase& row, std::ostream* os) { *os << row.name; }

class GradeKeyFilterTest : public ::testing::TestWithParam<GradeKeyCase> {};

TEST_P(GradeKeyFilterTest, FiltersPerColumn)
{
    const GradeKeyCase& row = GetParam();
    // Compared as code units, so a discarded key is plainly 0.
    EXPECT_EQ(FilterGradeKey(row.column, QChar(row.typed)).unicode(), row.result);
}

// The same key differs by column: a comma stays a comma in column 1 and becomes a point in column
// 3. With no name generator here the tests are numbered by position, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Keys, GradeKeyFilterTest,
    ::testing::Values(GradeKeyCase{"name_takes_letter", 1, u'a', u'a'},
                      GradeKeyCase{"name_keeps_comma", 1, u',', u','},
                      GradeKeyCase{"name_takes_cyrillic", 1, u'Ж', u'Ж'},
                      GradeKeyCase{"name_takes_blank", 1, u' ', u' '},
                      GradeKeyCase{"name_takes_enter", 1, u'\r', u'\r'},
                      GradeKeyCase{"number_column_unfiltered", 0, u'x', u'x'},
                      GradeKeyCase{"digit", 2, u'7', u'7'},
                      GradeKeyCase{"comma_becomes_point", 3, u',', u'.'},
                      GradeKeyCase{"point", 4, u'.', u'.'},
                      GradeKeyCase{"plus", 2, u'+', u'+'},
                      GradeKeyCase{"minus", 2, u'-', u'-'},
                      GradeKeyCase{"backspace", 2, u'\b', u'\b'},
                      GradeKeyCase{"letter_refused", 2, u'a', 0},
                      GradeKeyCase{"exponent_letter_refused", 3, u'e', 0},
                      GradeKeyCase{"blank_refused", 3, u' ', 0},
                      GradeKeyCase{"cyrillic_refused", 4, u'Ж', 0},
                      GradeKeyCase{"upper_half_of_byte_refused", 4, u'\u00B5', 0},
                      GradeKeyCase{"enter_refused", 2, u'\r', 0},
                      GradeKeyCase{"escape_refused", 2, u'\x1b', 0},
                      GradeKeyCase{"semicolon_refused", 2, u';', 0}));

// The Latin key of a caption's Alt letter: the US key at the Cyrillic key's place.
struct LatinMnemonicCase {
    const char* Name;
    const char* Caption;
    const char* Latin; // empty: none
};

void PrintTo(const LatinMnemonicCase& row, std::ostream* out) { *out << row.Name; }

class LatinMnemonics : public ::testing::TestWithParam<LatinMnemonicCase> {};

TEST_P(LatinMnemonics, AreTheKeysAtTheSamePlace)
{
    const LatinMnemonicCase& row = GetParam();
    // An empty Latin text makes an empty key sequence, so captions without a key need no separate
    // check.
    EXPECT_EQ(LatinMnemonic(QString::fromUtf8(row.Caption)), QKeySequence(QString::fromLatin1(row.Latin)));
}

// In "Открыть &порт" the marked п shares its key with the Latin G, hence Alt+G. A marked Latin
// letter gives nothing, and "&&" is an escaped ampersand that marks no letter.
INSTANTIATE_TEST_SUITE_P(
    Captions, LatinMnemonics,
    ::testing::Values(LatinMnemonicCase{"LowerCaseLetter", "Открыть &порт", "Alt+G"},
                      LatinMnemonicCase{"UpperCaseLetter", "&Очистить", "Alt+J"},
                      LatinMnemonicCase{"InTheMiddle", "За&грузить с ПК", "Alt+U"},
                      LatinMnemonicCase{"FirstKeyOfTheTopRow", "&Йод", "Alt+Q"},
                      LatinMnemonicCase{"PunctuationKey", "&Жёлтый", "Alt+;"},
                      LatinMnemonicCase{"YoOnTheBackQuote", "&Ёж", "Alt+`"},
                      LatinMnemonicCase{"LastLetterOnTheStop", "&Юг", "Alt+."},
                      LatinMnemonicCase{"LatinLetterAsItIs", "&Setup", ""},
                      LatinMnemonicCase{"NoLetterMarked", "Button", ""},
                      LatinMnemonicCase{"DoubledAmpersandIsNoMark", "A && Б", ""}),
    [](const ::testing::TestParamInfo<LatinMnemonicCase>& info) { return std::string(info.param.Name); });

} // namespace
