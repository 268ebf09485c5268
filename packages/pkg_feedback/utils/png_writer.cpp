#include "pkg_feedback/utils/png_writer.h"

#include <QImage>
#include <QRgb>

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

namespace pkg_feedback {

namespace {

struct Output {
    QByteArray* bytes;
    bool failed = false;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    try {
        output->bytes->append(reinterpret_cast<const char*>(data), qsizetype(length));
    } catch (const std::bad_alloc&) {
        output->failed = true;
    }
    if (output->failed) {
        png_error(png, "out of memory");
    }
}

void flushBytes(png_structp) {}

// One row of the image as R, G, B, A bytes; convert(p) gives the straight ARGB of a pixel.
template <typename Convert>
void toRgba(const QRgb* pixels, int width, png_bytep row, Convert convert) {
    for (int x = 0; x < width; ++x) {
        const QRgb p = convert(pixels[x]);
        png_bytep out = row + 4 * x;
        out[0] = png_byte(qRed(p));
        out[1] = png_byte(qGreen(p));
        out[2] = png_byte(qBlue(p));
        out[3] = png_byte(qAlpha(p));
    }
}

void toRgba(const QImage& image, int y, png_bytep row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    switch (image.format()) {
        case QImage::Format_ARGB32_Premultiplied:
            toRgba(pixels, image.width(), row, [](QRgb p) { return qUnpremultiply(p); });
            break;
        case QImage::Format_RGB32:
            toRgba(pixels, image.width(), row, [](QRgb p) { return p | 0xFF000000u; });
            break;
        default:
            toRgba(pixels, image.width(), row, [](QRgb p) { return p; });
            break;
    }
}

// libpng reports errors by longjmp: nothing in this frame or below it (up to libpng) has a
// destructor to skip, and nothing changed after setjmp is read after the jump.
bool writeImage(png_structp png, png_infop info, const QImage& image, int level, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // No filter: on screen content (flat areas and text) deflate alone does as well as "sub"
    // or "up" and is the fastest (a 3000 x 2400 window: 754 KB, "sub" 868 KB, "up" 805 KB).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        toRgba(image, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

QByteArray PngWriter::encode(const QImage& source, int level) {
    if (source.isNull()) {
        return {};
    }
    QImage image = source;
    switch (image.format()) {
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_ARGB32:
        case QImage::Format_RGB32:
            break;
        default:
            image = image.convertToFormat(QImage::Format_ARGB32);
            break;
    }

    QByteArray bytes;
    std::vector<png_byte> row(std::size_t(image.width()) * 4);
    // A screen's worth of PNG is usually a small fraction of the raw pixels.
    bytes.reserve(qsizetype(row.size()) * image.height() / 8);
    Output output{&bytes};

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &output, writeBytes, flushBytes);
    const bool written = writeImage(png, info, image, level, row.data());
    png_destroy_write_struct(&png, &info);
    if (!written || output.failed) {
        return {};
    }
    return bytes;
}

}  // namespace pkg_feedback
