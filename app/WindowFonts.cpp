/*
 * Builds fonts from a face name, a pixel size and a weight; SansFont keeps asking for the Windows
 * face, and the substitution registered by MapFontNames leads to an installed one, tried in list
 * order.
 */
#include "app/WindowFonts.h"

#include <QStringList>

namespace {

QFont PixelFont(const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

void MapFontNames()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{QStringLiteral("PT Sans"), QStringLiteral("Liberation Sans")});
}

QFont SansFont(int pixelSize, bool bold)
{
    return PixelFont(QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

QFont RobotoFont(int pixelSize, bool bold)
{
    return PixelFont(QStringLiteral("Roboto"), pixelSize, bold);
}
