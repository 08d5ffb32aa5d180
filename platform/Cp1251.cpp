#include "platform/Cp1251.h"

#include <QHash>

#include <array>

namespace {

// The upper half of the code page, 0x80 to 0xFF; the lower half is ASCII.
// Written out rather than asked of the toolkit: a build of Qt without ICU
// (the Windows one) knows no code page 1251. 0x98, which the code page
// leaves unassigned, stands for U+0098, so that every byte value survives the
// way there and back.
constexpr std::array<char16_t, 128> UpperHalf{
    u'\x0402', u'\x0403', u'\x201A', u'\x0453', u'\x201E', u'\x2026', u'\x2020', u'\x2021',
    u'\x20AC', u'\x2030', u'\x0409', u'\x2039', u'\x040A', u'\x040C', u'\x040B', u'\x040F',
    u'\x0452', u'\x2018', u'\x2019', u'\x201C', u'\x201D', u'\x2022', u'\x2013', u'\x2014',
    u'\x0098', u'\x2122', u'\x0459', u'\x203A', u'\x045A', u'\x045C', u'\x045B', u'\x045F',
    u'\x00A0', u'\x040E', u'\x045E', u'\x0408', u'\x00A4', u'\x0490', u'\x00A6', u'\x00A7',
    u'\x0401', u'\x00A9', u'\x0404', u'\x00AB', u'\x00AC', u'\x00AD', u'\x00AE', u'\x0407',
    u'\x00B0', u'\x00B1', u'\x0406', u'\x0456', u'\x0491', u'\x00B5', u'\x00B6', u'\x00B7',
    u'\x0451', u'\x2116', u'\x0454', u'\x00BB', u'\x0458', u'\x0405', u'\x0455', u'\x0457',
    u'\x0410', u'\x0411', u'\x0412', u'\x0413', u'\x0414', u'\x0415', u'\x0416', u'\x0417',
    u'\x0418', u'\x0419', u'\x041A', u'\x041B', u'\x041C', u'\x041D', u'\x041E', u'\x041F',
    u'\x0420', u'\x0421', u'\x0422', u'\x0423', u'\x0424', u'\x0425', u'\x0426', u'\x0427',
    u'\x0428', u'\x0429', u'\x042A', u'\x042B', u'\x042C', u'\x042D', u'\x042E', u'\x042F',
    u'\x0430', u'\x0431', u'\x0432', u'\x0433', u'\x0434', u'\x0435', u'\x0436', u'\x0437',
    u'\x0438', u'\x0439', u'\x043A', u'\x043B', u'\x043C', u'\x043D', u'\x043E', u'\x043F',
    u'\x0440', u'\x0441', u'\x0442', u'\x0443', u'\x0444', u'\x0445', u'\x0446', u'\x0447',
    u'\x0448', u'\x0449', u'\x044A', u'\x044B', u'\x044C', u'\x044D', u'\x044E', u'\x044F',
};

struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    CodePage()
    {
        for (int byte = 0; byte < 256; ++byte) {
            toUnicode[byte] = byte < 0x80 ? char16_t(byte) : UpperHalf[byte - 0x80];
            fromUnicode.insert(toUnicode[byte], static_cast<char>(byte));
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
