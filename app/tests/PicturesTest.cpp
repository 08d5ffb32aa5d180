/*
 * Checks the program's pictures by holding them against a second, independent decoding of the same
 * resource files. For the JPEG, libjpeg is driven directly to plain RGB and each pixel of
 * DecodeJpeg's result is compared with it; for the PNGs, Qt's own pixmap loader gives the
 * reference. Data that is no complete JPEG has to end in an exception, and the icons have to offer
 * their expected sizes.
 */
#include "app/JpegImage.h"
#include "app/Pictures.h"

#include <QFile>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <stdexcept>
#include <vector>

namespace {

// Returns an empty array when the resource cannot be opened, which the colour test rules out
// before decoding.
QByteArray InstrumentPictureFile()
{
    QFile file(QStringLiteral(":/pictures/Image1.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// libjpeg's plain RGB triplets of a picture, row after row.
std::vector<unsigned char> PlainRgbDecode(const QByteArray& data, int& width, int& height)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal error, so this decoder suits only
    // data known to be good.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Set after reading the header, which fills in the default output colour space, and before the
    // decompression starts, which settles the output format.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so each pass writes the next row: at width
        // 460, row 2 starts at byte 2 * 460 * 3 = 2760.
        JSAMPROW row = pixels.data() + std::size_t(info.output_scanline) * std::size_t(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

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

// Decoding into the screen's own pixel layout changes no colour.
TEST(Pictures, InstrumentPictureHasLibjpegsOwnColours)
{
    const QByteArray data = InstrumentPictureFile();
    ASSERT_FALSE(data.isEmpty());
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> rgb = PlainRgbDecode(data, width, height);

    const QImage picture = DecodeJpeg(data);

    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    // Fatal on a mismatch, because the loop uses width and height to index both pictures.
    ASSERT_EQ(picture.size(), QSize(width, height));
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Three bytes per pixel: at width 460, x = 5 and y = 1 give (460 + 5) * 3 = 1395.
            const unsigned char* expected = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            if (line[x] != qRgb(expected[0], expected[1], expected[2]))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(Pictures, DataThatIsNotAJpegIsAnError)
{
    EXPECT_THROW(DecodeJpeg(QByteArray("not a picture at all")), std::runtime_error);
    EXPECT_THROW(DecodeJpeg(QByteArray()), std::runtime_error);
    const QByteArray cut = InstrumentPictureFile().left(40); // ends before the picture's header is complete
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
    // value(0) yields an invalid size if the icon has no picture, so an empty icon fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(ButtonPicture(QStringLiteral("SpeedButton1")).availableSizes().value(0), QSize(14, 14));
    EXPECT_EQ(WindowIcon().availableSizes().value(0), QSize(32, 32));
}

// Read as PNG straight away, each picture has the pixels the toolkit's own
// loader gives it.
TEST(Pictures, PngPicturesHaveTheToolkitLoadersPixels)
{
    const auto loaded = [](const QString& file) { return QPixmap(QStringLiteral(":/pictures/") + file).toImage(); };
    for (const char* name : {"SpeedButton1", "btInp", "sbtLoad", "sbtInput", "sbtSave", "sbtClear"}) {
        const QIcon picture = ButtonPicture(QLatin1String(name));
        const QImage normal = loaded(QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_FALSE(normal.isNull()) << name;
        EXPECT_EQ(picture.pixmap(normal.size(), QIcon::Normal).toImage(), normal) << name;
        const QImage disabled = loaded(QLatin1String(name) + QStringLiteral("-disabled.png"));
        // A missing file loads as a null image, so a button without a disabled picture of its own
        // skips this comparison.
        if (!disabled.isNull()) {
            EXPECT_EQ(picture.pixmap(disabled.size(), QIcon::Disabled).toImage(), disabled) << name;
        }
    }
    const QImage icon = QIcon(QStringLiteral(":/pictures/icon.png")).pixmap(32, 32).toImage();
    EXPECT_EQ(WindowIcon().pixmap(32, 32).toImage(), icon);
}

} // namespace
