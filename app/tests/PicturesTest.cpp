#include "app/JpegImage.h"
#include "app/Pictures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Pictures, InstrumentPictureDecodesAtItsSize)
{
    const QImage picture = InstrumentPicture();
    ASSERT_EQ(picture.size(), QSize(460, 301));
    // Light background in the top-left corner, the bench along the bottom.
    const QColor corner = picture.pixelColor(2, 2);
    EXPECT_GT(corner.lightness(), 220);
    const QColor bench = picture.pixelColor(5, 295);
    EXPECT_GT(bench.red(), bench.blue());
}

TEST(Pictures, DataThatIsNotAJpegIsAnError)
{
    EXPECT_THROW(DecodeJpeg(QByteArray("not a picture at all")), std::runtime_error);
    EXPECT_THROW(DecodeJpeg(QByteArray()), std::runtime_error);
    QFile file(QStringLiteral(":/pictures/Image1.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cut = file.read(40); // ends before the picture's header is complete
    EXPECT_THROW(DecodeJpeg(cut), std::runtime_error);
}

TEST(Pictures, ButtonsHaveNormalAndDisabledPictures)
{
    for (const char* name : {"btInp", "sbtLoad", "sbtInput", "sbtSave", "sbtClear"}) {
        const QIcon picture = ButtonPicture(QLatin1String(name));
        const QImage normal = picture.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage disabled = picture.pixmap(16, 16, QIcon::Disabled).toImage();
        EXPECT_EQ(normal.size(), QSize(16, 16)) << name;
        EXPECT_NE(normal, disabled) << name;
    }
    EXPECT_EQ(ButtonPicture(QStringLiteral("SpeedButton1")).availableSizes().value(0), QSize(14, 14));
    EXPECT_EQ(WindowIcon().availableSizes().value(0), QSize(32, 32));
}

} // namespace
