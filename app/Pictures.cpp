#include "app/Pictures.h"

#include "app/JpegImage.h"

#include <QFile>
#include <QPixmap>

#include <stdexcept>

namespace {

QString PicturePath(const QString& file)
{
    return QStringLiteral(":/pictures/") + file;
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
    return QIcon(PicturePath(QStringLiteral("icon.png")));
}

QIcon ButtonPicture(const QString& name)
{
    QIcon icon;
    icon.addPixmap(QPixmap(PicturePath(name + QStringLiteral(".png"))), QIcon::Normal);
    const QString disabled = PicturePath(name + QStringLiteral("-disabled.png"));
    if (QFile::exists(disabled))
        icon.addPixmap(QPixmap(disabled), QIcon::Disabled);
    return icon;
}
