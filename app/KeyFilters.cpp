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

// The keys of the Russian layout, row by row, and the US keys at their places.
constexpr std::u16string_view CyrillicKeys = u"ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
constexpr std::string_view LatinKeys = "`QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.";
static_assert(CyrillicKeys.size() == LatinKeys.size());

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

QKeySequence LatinMnemonic(const QString& caption)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty())
        return {};
    const char16_t letter = QChar::toUpper(char16_t(mnemonic[0].key()));
    const std::size_t place = CyrillicKeys.find(letter);
    if (place == std::u16string_view::npos)
        return {};
    // Qt names the key by the character it types without Shift, upper case for letters.
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(LatinKeys[place])));
}
