#pragma once

#include <QByteArray>

class QImage;

namespace pkg_feedback {

// Writes an image as a standard 8-bit RGBA PNG, built for speed over size: no row filter, a
// low deflate level, and a large image deflated in two bands on two cores (zlib; the PNG
// container is a few fixed bytes). Qt's own writer tries every filter on every row and is
// several times slower on a 3x screenshot for a file only a third smaller.
class PngWriter {
public:
    // zlib's levels: 1 is the fastest.
    static constexpr int kDefaultLevel = 2;

    // Straight (not premultiplied) RGBA, the colours as qUnpremultiply gives them, so that
    // premultiplying the decoded pixels again gives back the image's pixels exactly. An empty
    // result means the image was null or the encoding failed.
    static QByteArray encode(const QImage& image, int level = kDefaultLevel);
};

}  // namespace pkg_feedback
