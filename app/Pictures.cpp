#include "app/Pictures.h"

#include "app/JpegImage.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include <stdexcept>

namespace {

QString PicturePath(const QString& file)
{
    return QStringLiteral(":/pictures/") + file;
}

// Our pictures are PNG files, read by the toolkit's own PNG reader: left to
// find the format itself, it would load every image-format plugin installed
// to ask each of them first.
QPixmap PngPicture(const QString& file)
{
    QImageReader reader(PicturePath(file), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QImage InstrumentPicture()
{
    QFile file(PicturePath(QStringLiteral("Image1.jpg")));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the instrument picture is missing from the program");
    return DecodeJpeg(file.readAll());
}

QIcon WindowIcon()
{
    return QIcon(PngPicture(QStringLiteral("icon.png")));
}

QIcon ButtonPicture(const QString& name)
{
    QIcon icon;
    icon.addPixmap(PngPicture(name + QStringLiteral(".png")), QIcon::Normal);
    const QString disabled = name + QStringLiteral("-disabled.png");
    if (QFile::exists(PicturePath(disabled)))
        icon.addPixmap(PngPicture(disabled), QIcon::Disabled);
    return icon;
}
