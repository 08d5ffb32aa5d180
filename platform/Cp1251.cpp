#include "platform/Cp1251.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace {

// Built once from Qt's own code page table, so that the mapping both ways is
// the same one Qt uses, with every byte value defined.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage()
    {
        QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
        for (int byte = 0; byte < 256; ++byte) {
            const char ch = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&ch, 1));
            toUnicode[byte] = decoded.size() == 1 ? decoded.at(0).unicode() : char16_t(u'?');
            fromUnicode.insert(toUnicode[byte], ch);
        }
    }
};

const CodePage& Table()
{
    static const CodePage table;
    return table;
}

} // namespace

QString Cp1251ToText(std::string_view bytes)
{
    const CodePage& table = Table();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes)
        text.append(QChar(table.toUnicode[static_cast<unsigned char>(ch)]));
    return text;
}

std::string TextToCp1251(const QString& text, bool* lossy)
{
    const CodePage& table = Table();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    bool lost = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const auto found = table.fromUnicode.constFind(ch.unicode());
        if (found == table.fromUnicode.cend()) {
            bytes.push_back('?');
            lost = true;
            if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i; // one character outside the basic plane, one '?'
        } else {
            bytes.push_back(found.value());
        }
    }
    if (lossy)
        *lossy = lost;
    return bytes;
}
