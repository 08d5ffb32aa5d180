#include "app/JpegImage.h"

#include <cstdio> // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <stdexcept>
#include <string>

namespace {

// libjpeg ends a failed decode by calling error_exit; it must not return,
// so it leaves by an exception that unwinds back into DecodeJpeg.
[[noreturn]] void ThrowJpegError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    throw std::runtime_error(std::string("JPEG: ") + message);
}

void IgnoreWarning(j_common_ptr, int) {}

struct Decompressor {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};

    Decompressor()
    {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = ThrowJpegError;
        errors.emit_message = IgnoreWarning;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE OpaquePixelOrder = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE OpaquePixelOrder = JCS_EXT_ARGB;
#endif

} // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        throw std::runtime_error("JPEG: no data");
    Decompressor jpeg;
    jpeg_mem_src(&jpeg.info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&jpeg.info, TRUE);
    // Decoded straight into the layout the screen is painted from (each pixel
    // a 32-bit 0xffRRGGBB), so that nothing converts the picture again.
    jpeg.info.out_color_space = OpaquePixelOrder;
    jpeg_start_decompress(&jpeg.info);

    QImage image(int(jpeg.info.output_width), int(jpeg.info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        throw std::runtime_error("JPEG: image too large");
    while (jpeg.info.output_scanline < jpeg.info.output_height) {
        JSAMPROW row = image.scanLine(int(jpeg.info.output_scanline));
        jpeg_read_scanlines(&jpeg.info, &row, 1);
    }
    jpeg_finish_decompress(&jpeg.info);
    return image;
}
