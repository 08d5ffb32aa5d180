#include "app/JpegImage.h"

#include <QBuffer>
#include <QImageReader>

#include <stdexcept>

// Where libjpeg is not at hand (the Windows build), Qt's own JPEG plugin,
// shipped beside the program, decodes the picture.
QImage DecodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        throw std::runtime_error("JPEG: no data");
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "jpeg");
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("JPEG: " + reader.errorString().toStdString());
    return image.convertToFormat(QImage::Format_RGB32);
}
