#include "pkg_feedback/services/screenshot_controller.h"
#include "pkg_feedback/utils/png_writer.h"
#include "pkg_feedback/widgets/screenshot.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include "skarvel_test_main.h"

using namespace pkg_feedback;

namespace {

// Every alpha from 0 to 255 with colours over the whole range, as a capture of translucent
// content gives them, and an opaque band.
QImage sample(const QSize& size, QImage::Format format) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = y % 3 == 0 ? 255 : (x * 7 + y * 13) % 256;
            row[x] = qRgba((x * 5) % 256, (y * 11) % 256, (x * y) % 256, alpha);
        }
    }
    return image.convertToFormat(format);
}

// Width, height, bit depth and colour type from the header chunk.
struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

Header header(const QByteArray& png) {
    const auto byte = [&png](int i) { return quint32(quint8(png.at(i))); };
    const auto word = [&byte](int i) {
        return byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3);
    };
    return {word(16), word(20), int(byte(24)), int(byte(25))};
}

void verifyStandardRgba(const QByteArray& png, const QSize& size) {
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    const Header h = header(png);
    QCOMPARE(int(h.width), size.width());
    QCOMPARE(int(h.height), size.height());
    QCOMPARE(h.bitDepth, 8);
    QCOMPARE(h.colourType, 6);  // RGBA
    QVERIFY(png.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
}

// The decoded file against the captured pixels: exactly equal, premultiplied again where the
// capture is premultiplied (what Qt does when it reads the file into a premultiplied image).
void verifyDecodesTo(const QByteArray& png, const QImage& captured) {
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    const QImage::Format format = captured.format() == QImage::Format_ARGB32_Premultiplied
                                      ? QImage::Format_ARGB32_Premultiplied
                                      : QImage::Format_ARGB32;
    QImage expected = captured.convertToFormat(format);
    expected.setDevicePixelRatio(1.0);
    QCOMPARE(decoded.convertToFormat(format), expected);
}

// Known colours in known places, on whole logical pixels, so that every image pixel of a
// capture at a whole ratio is known: the left half blue, a yellow block, and a block that
// replaces what lies under it with translucent red.
class Blocks : public QWidget {
public:
    static constexpr QRgb kBackground = 0xFF30A050;
    static constexpr QRgb kBlue = 0xFF2080C0;
    static constexpr QRgb kYellow = 0xFFF0D000;
    static constexpr QRgb kTranslucentRed = 0x80FF0000;
    static constexpr QRect kLeftHalf{0, 0, 50, 41};
    static constexpr QRect kYellowBlock{60, 5, 30, 10};
    static constexpr QRect kRedBlock{60, 25, 20, 12};

    // The colour of the logical pixel (x, y), straight alpha.
    static QRgb at(int x, int y) {
        const QPoint p(x, y);
        if (kRedBlock.contains(p)) {
            return kTranslucentRed;
        }
        if (kYellowBlock.contains(p)) {
            return kYellow;
        }
        return kLeftHalf.contains(p) ? kBlue : kBackground;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(kLeftHalf, QColor::fromRgba(kBlue));
        painter.fillRect(kYellowBlock, QColor::fromRgba(kYellow));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(kRedBlock, QColor::fromRgba(kTranslucentRed));
    }
};

}  // namespace

class TestPngWriter : public QObject {
    Q_OBJECT

private slots:
    void decodesToTheSamePixels_data();
    void decodesToTheSamePixels();
    void nullImageGivesNothing();
    void captureDecodesToThePaintedPixels_data();
    void captureDecodesToThePaintedPixels();
};

void TestPngWriter::decodesToTheSamePixels_data() {
    QTest::addColumn<QImage>("image");
    const QSize size(301, 23);
    QTest::newRow("premultiplied, every alpha")
        << sample(size, QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("straight alpha") << sample(size, QImage::Format_ARGB32);
    QTest::newRow("opaque") << sample(size, QImage::Format_RGB32);
    QTest::newRow("converted from RGB888") << sample(size, QImage::Format_RGB888);
    QTest::newRow("one pixel") << sample(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    QImage clear(QSize(40, 3), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QTest::newRow("fully transparent") << clear;
    // Tall enough to be deflated in two bands, split evenly and unevenly.
    QTest::newRow("two bands") << sample(QSize(97, 600), QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("two bands, odd height") << sample(QSize(64, 257), QImage::Format_RGB32);
}

void TestPngWriter::decodesToTheSamePixels() {
    QFETCH(QImage, image);
    for (int level : {1, PngWriter::kDefaultLevel, 9}) {
        const QByteArray png = PngWriter::encode(image, level);
        verifyStandardRgba(png, image.size());
        verifyDecodesTo(png, image);
    }
}

void TestPngWriter::nullImageGivesNothing() {
    QVERIFY(PngWriter::encode(QImage()).isEmpty());
}

void TestPngWriter::captureDecodesToThePaintedPixels_data() {
    QTest::addColumn<int>("ratio");
    QTest::newRow("ratio 3") << 3;
    QTest::newRow("ratio 2") << 2;
}

// capture() end to end: the PNG holds, pixel for pixel, what the area painted, at the ratio.
// The window's background lies under what the content leaves unpainted.
void TestPngWriter::captureDecodesToThePaintedPixels() {
    QFETCH(int, ratio);
    ScreenshotController controller;
    Screenshot area(new Blocks, &controller);
    QPalette palette = area.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Blocks::kBackground));
    area.setPalette(palette);
    area.resize(100, 41);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    QFuture<QByteArray> shot = controller.capture(ratio);
    QTRY_VERIFY(shot.isFinished());
    const QByteArray png = shot.result();

    QImage expected(100 * ratio, 41 * ratio, QImage::Format_ARGB32);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            expected.setPixel(x, y, Blocks::at(x / ratio, y / ratio));
        }
    }
    verifyStandardRgba(png, expected.size());
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), expected);
}

SKARVEL_TEST_MAIN(TestPngWriter)
#include "test_png_writer.moc"
