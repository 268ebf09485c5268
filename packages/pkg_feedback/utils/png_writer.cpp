#include "pkg_feedback/utils/png_writer.h"

#include <QImage>
#include <QRgb>

#include <zlib.h>

#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace pkg_feedback {

namespace {

// One row of the image as R, G, B, A bytes; convert(p) gives the straight ARGB of a pixel.
template <typename Convert>
void toRgba(const QRgb* pixels, int width, uchar* row, Convert convert) {
    for (int x = 0; x < width; ++x) {
        const QRgb p = convert(pixels[x]);
        uchar* out = row + 4 * x;
        out[0] = uchar(qRed(p));
        out[1] = uchar(qGreen(p));
        out[2] = uchar(qBlue(p));
        out[3] = uchar(qAlpha(p));
    }
}

void toRgba(const QImage& image, int y, uchar* row) {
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

// A band of rows deflated on its own (raw deflate, no zlib wrapper), as pigz does: every
// band but the last ends on a byte boundary without a final block, so the bands joined are
// one deflate stream. Each band has its own dictionary, which costs a few bytes at a seam.
struct Band {
    int firstRow = 0;
    int endRow = 0;
    bool last = false;
    // Room for the worst case, left uninitialised: only the few pages written are touched.
    std::unique_ptr<uchar[]> deflated;
    std::size_t deflatedLength = 0;
    uLong adler = 0;
    uLong rawLength = 0;
    bool ok = false;
};

void deflateBand(const QImage& image, int level, Band& band) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    // Filter type 0 (none) and the pixels: on screen content (flat areas and text) deflate
    // alone does as well as "sub" or "up" and is the fastest.
    const std::size_t rowLength = 1 + std::size_t(image.width()) * 4;
    std::vector<uchar> row(rowLength, 0);
    const std::size_t rows = std::size_t(band.endRow - band.firstRow);
    const std::size_t room = deflateBound(&z, uLong(rowLength * rows)) + 16;
    band.deflated.reset(new uchar[room]);
    z.next_out = band.deflated.get();
    z.avail_out = uInt(room);
    band.adler = adler32(0L, Z_NULL, 0);
    bool ok = true;
    for (int y = band.firstRow; y < band.endRow && ok; ++y) {
        toRgba(image, y, row.data() + 1);
        band.adler = adler32(band.adler, row.data(), uInt(rowLength));
        z.next_in = row.data();
        z.avail_in = uInt(rowLength);
        const bool end = y + 1 == band.endRow;
        const int flush = !end ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&z, flush);
        ok = z.avail_in == 0 && (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR);
        if (end && band.last) {
            ok = ok && result == Z_STREAM_END;
        }
    }
    band.rawLength = uLong(rowLength * rows);
    band.deflatedLength = room - z.avail_out;
    deflateEnd(&z);
    band.ok = ok;
}

void appendBigEndian(QByteArray& out, quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData() + start),
              uInt(out.size() - start));
    appendBigEndian(out, quint32(crc));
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

    try {
        // Two bands on two threads for a large image: deflate is nearly all the time.
        const int height = image.height();
        const int bands = height >= 256 && std::thread::hardware_concurrency() > 1 ? 2 : 1;
        std::vector<Band> parts(static_cast<std::size_t>(bands));
        for (int i = 0; i < bands; ++i) {
            parts[std::size_t(i)].firstRow = height * i / bands;
            parts[std::size_t(i)].endRow = height * (i + 1) / bands;
            parts[std::size_t(i)].last = i + 1 == bands;
        }
        if (bands == 2) {
            std::thread other([&] { deflateBand(image, level, parts[1]); });
            deflateBand(image, level, parts[0]);
            other.join();
        } else {
            deflateBand(image, level, parts[0]);
        }

        QByteArray idat;
        std::size_t deflatedLength = 0;
        for (const Band& band : parts) {
            if (!band.ok) {
                return {};
            }
            deflatedLength += band.deflatedLength;
        }
        idat.reserve(qsizetype(deflatedLength + 6));
        // zlib header: deflate, 32 KB window, fastest compression; the check bits make the
        // two bytes a multiple of 31.
        idat.append(char(0x78));
        idat.append(char(0x01));
        uLong adler = parts[0].adler;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            idat.append(reinterpret_cast<const char*>(parts[i].deflated.get()),
                        qsizetype(parts[i].deflatedLength));
            if (i > 0) {
                adler = adler32_combine(adler, parts[i].adler, z_off_t(parts[i].rawLength));
            }
        }
        appendBigEndian(idat, quint32(adler));

        QByteArray header;
        appendBigEndian(header, quint32(image.width()));
        appendBigEndian(header, quint32(image.height()));
        // 8 bits a sample, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
        header.append("\x08\x06\x00\x00\x00", 5);

        QByteArray png;
        png.reserve(idat.size() + 64);
        png.append("\x89PNG\r\n\x1a\n", 8);
        appendChunk(png, "IHDR", header);
        appendChunk(png, "IDAT", idat);
        appendChunk(png, "IEND", QByteArray());
        return png;
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::system_error&) {
        return {};  // no thread to be had
    }
}

}  // namespace pkg_feedback
