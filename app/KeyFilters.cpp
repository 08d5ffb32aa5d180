/*
 * Decides which typed character is entered: numeric inputs pass a fixed set of keys with the comma
 * turned into a point, grade names pass everything but the field separator.
 */
#include "app/KeyFilters.h"

#include "grades/GradeTable.h"

#include <bitset>
#include <string_view>

namespace {

const std::bitset<256>& NumericKeys()
{
    static const std::bitset<256> keys = [] {
        std::bitset<256> set;
        for (char key : std::string_view(".+-0123456789\b"))
            set.set(static_cast<unsigned char>(key));
        return set;
    }();
    return keys;
}

} // namespace

QChar FilterNumericKey(QChar key)
{
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    // The size test comes first because bitset::test throws for an index of 256 or more.
    if (key.unicode() < NumericKeys().size() && NumericKeys().test(key.unicode()))
        return key;
    return QChar(0);
}

QChar FilterGradeKey(int column, QChar key)
{
    if (column <= GradeNameColumn)
        return key == QLatin1Char(';') ? QChar(0) : key;
    return FilterNumericKey(key);
}
