/*
 * Checks the conversion between Windows-1251 bytes and Qt text in both directions, with the flag
 * that reports characters lost on the way back.
 */
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, EveryByteValueSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    const QString text = Cp1251ToText(all);
    ASSERT_EQ(text.size(), 256);
    // Starts as true, so the check below also shows that a conversion without loss writes the
    // flag.
    bool lossy = true;
    EXPECT_EQ(TextToCp1251(text, &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(Cp1251, CyrillicLettersAreSingleBytes)
{
    EXPECT_EQ(Cp1251ToText("\xCD\xE5\xF4\xF2\xFC"), QString::fromUtf8("Нефть"));
    EXPECT_EQ(TextToCp1251(QString::fromUtf8("Коэфф. А")), "\xCA\xEE\xFD\xF4\xF4. \xC0");
    EXPECT_EQ(TextToCp1251(QString::fromUtf8("Ёё№")), "\xA8\xB8\xB9");
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    bool lossy = false;
    EXPECT_EQ(TextToCp1251(QString::fromUtf8("a中b"), &lossy), "a?b");
    EXPECT_TRUE(lossy);
    // Outside the basic plane: one character held as two UTF-16 units, yet it must give a single
    // question mark.
    EXPECT_EQ(TextToCp1251(QString::fromUtf8("x😀y"), &lossy), "x?y");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(TextToCp1251(QString::fromUtf8("plain"), &lossy), "plain");
    EXPECT_FALSE(lossy);
}

} // namespace
