/*
 * Checks how an icon becomes pixels and how an icon widget picks its size and colour. The
 * rendering tests pass an outline or an icon value to ZMSvgIcon or ZMIcon, turn the result into a
 * QImage and measure or compare its pixels. The widget tests read size and colour from live icons
 * while they swap the resolver in ZMIconTheme. That resolver is shared by the whole process, so
 * cleanup removes it and the next test starts from the built-in defaults.
 */
#include "pkg_icons/common/zm_icon_theme.h"
#include "pkg_icons/common/zm_lucide_icons_svg.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_icons/widgets/zm_svg_icon.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include "skarvel_test_main.h"

using namespace pkg_icons;

namespace {

// Sum of the alpha channel: how much of the pixmap the outline covers.
qint64 coverage(const QImage& image) {
    // An image without an alpha channel becomes fully opaque here, so each of its pixels counts
    // 255.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            sum += qAlpha(argb.pixel(x, y));
        }
    }
    return sum;
}

// Pass only icons that have an embedded outline. The lookup gives null for icons drawn from a
// font, and the pointer is dereferenced here directly.
const ZMLucideIconsSvg& lucide(ZMIcons icon) {
    return *zmLucideIconsSvg(icon);
}

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the rows
// for the slot of the same name without the suffix, and cleanup is called after each run instead
// of being a test itself.
class TestZMIcon : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void strokeWidthReplacement_data();
    void strokeWidthReplacement();
    void drawnOutlineIsThinner();
    void tintedPixelsAreTheColourOrTransparent_data();
    void tintedPixelsAreTheColourOrTransparent();
    void pixmapFollowsDevicePixelRatio();
    void pixmapsAreCached();
    void everyColourSizeAndRatioIsDrawnAsAlone();
    void sizeAndColourFallbacks();
    void iconReRendersWhenThemeChanges();
    void glyphIconIsDrawnAsText();
};

void TestZMIcon::cleanup() {
    // An empty function removes the resolver. Qt Test gets here after a failed test too, so a
    // resolver set by one test can't change the sizes expected by the next.
    ZMIconTheme::setResolver({});
}

void TestZMIcon::strokeWidthReplacement_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("expected");
    // Only the first attribute, on the root element, is rewritten. The path keeps its own 2.
    QTest::newRow("kit width") << R"(<svg stroke-width="2"><path stroke-width="2"/></svg>)" << 1.6
                               << R"(<svg stroke-width="1.6"><path stroke-width="2"/></svg>)";
    // The number is written in its shortest form: 3.0 becomes "3", not "3.0".
    QTest::newRow("shortest form")
        << R"(<svg stroke-width="2"/>)" << 3.0 << R"(<svg stroke-width="3"/>)";
    QTest::newRow("width 2 unchanged")
        << R"(<svg stroke-width="2"/>)" << 2.0 << R"(<svg stroke-width="2"/>)";
    // The whole value has to match. 2.5 starts with a 2 but must not turn into 1.6 followed by .5,
    // so the source comes back as it was.
    QTest::newRow("no width attribute")
        << R"(<svg stroke-width="2.5"/>)" << 1.6 << R"(<svg stroke-width="2.5"/>)";
}

void TestZMIcon::strokeWidthReplacement() {
    QFETCH(QString, source);
    QFETCH(double, width);
    QFETCH(QString, expected);
    QCOMPARE(ZMSvgIcon::withStrokeWidth(source, width), expected);
}

void TestZMIcon::drawnOutlineIsThinner() {
    // The embedded source says 2; the icon is drawn at 1.6, i.e. with about 80 % of the ink.
    const ZMLucideIconsSvg& square = lucide(ZMIcons::checkboxUnchecked);
    // renderTinted draws the source with the stroke width written in it, while pixmap puts the kit
    // width in first. Size, colour and ratio are the same in both calls, so only the stroke width
    // can change the coverage.
    const QImage lucideOwn = ZMSvgIcon::renderTinted(square.svg.toUtf8(), 96, Qt::black, 1.0);
    const QImage kit = ZMSvgIcon::pixmap(square, 96, Qt::black, 1.0).toImage();
    // Ink grows roughly with stroke width, and 1.6 / 2 = 0.8. The bounds leave 0.08 on either side
    // for corners and antialiased edges.
    const double ratio = double(coverage(kit)) / double(coverage(lucideOwn));
    QVERIFY2(ratio > 0.72 && ratio < 0.88, qPrintable(QString::number(ratio)));
}

void TestZMIcon::tintedPixelsAreTheColourOrTransparent_data() {
    QTest::addColumn<ZMIcons>("icon");
    QTest::addColumn<QColor>("color");
    QTest::newRow("bug in red") << ZMIcons::bugReport << QColor(0xED, 0x2E, 0x1C);
    QTest::newRow("x in white") << ZMIcons::close << QColor(Qt::white);
    QTest::newRow("moon in grey") << ZMIcons::darkMode << QColor(0x9E, 0x9E, 0x9E);
}

void TestZMIcon::tintedPixelsAreTheColourOrTransparent() {
    QFETCH(ZMIcons, icon);
    QFETCH(QColor, color);
    // The conversion to ARGB32 yields channels that are not multiplied by alpha, so a half covered
    // edge pixel can be compared with the requested colour directly.
    const QImage image = ZMSvgIcon::pixmap(lucide(icon), 48, color, 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++opaque;
            }
            // Below this alpha the unpremultiplied channels are too coarse to compare.
            if (qAlpha(pixel) >= 64) {
                // At alpha 64 one step of a premultiplied channel is worth 255 / 64, about 4, once
                // it is unpremultiplied. That is the tolerance used here.
                QVERIFY(qAbs(qRed(pixel) - color.red()) <= 4);
                QVERIFY(qAbs(qGreen(pixel) - color.green()) <= 4);
                QVERIFY(qAbs(qBlue(pixel) - color.blue()) <= 4);
            }
        }
    }
    // A blank image would pass the loop without a single comparison, so some fully covered pixels
    // are required as well.
    QVERIFY(opaque > 20);
}

void TestZMIcon::pixmapFollowsDevicePixelRatio() {
    // The size is in logical pixels: 24 at ratio 2.0 gives 48 device pixels, and 48 / 2.0 is 24
    // again for layout.
    const QPixmap pixmap = ZMIcon::pixmap(ZMIcons::bugReport, 24, Qt::black, 2.0);
    QCOMPARE(pixmap.size(), QSize(48, 48));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(24, 24));
}

void TestZMIcon::pixmapsAreCached() {
    const QPixmap first = ZMIcon::pixmap(ZMIcons::mail, 20, Qt::blue, 1.0);
    // Equal cache keys mean that both pixmaps share the same data. Each line below changes just
    // one of colour, size, ratio and icon, so leaving any of them out of the cache lookup makes
    // one line fail.
    QCOMPARE(ZMIcon::pixmap(ZMIcons::mail, 20, Qt::blue, 1.0).cacheKey(), first.cacheKey());
    QVERIFY(ZMIcon::pixmap(ZMIcons::mail, 20, Qt::red, 1.0).cacheKey() != first.cacheKey());
    QVERIFY(ZMIcon::pixmap(ZMIcons::mail, 21, Qt::blue, 1.0).cacheKey() != first.cacheKey());
    QVERIFY(ZMIcon::pixmap(ZMIcons::mail, 20, Qt::blue, 2.0).cacheKey() != first.cacheKey());
    QVERIFY(ZMIcon::pixmap(ZMIcons::send, 20, Qt::blue, 1.0).cacheKey() != first.cacheKey());
}

void TestZMIcon::everyColourSizeAndRatioIsDrawnAsAlone() {
    // The outline drawn for one colour is reused for the next: each pixmap must still equal
    // the icon drawn on its own, whatever was asked before it.
    const ZMLucideIconsSvg& icon = lucide(ZMIcons::settings);
    // renderTinted does not set the stroke width, so the reference source gets the kit width here.
    // Without it the two images would differ in line thickness.
    const QByteArray source =
        ZMSvgIcon::withStrokeWidth(icon.svg, ZMSvgIcon::kStrokeWidth).toUtf8();
    struct Case {
        qreal size;
        QColor color;
        qreal ratio;
    };
    // The order matters, because each case may reuse what an earlier one left behind. The second
    // changes only the colour and the third only the ratio, the fourth returns to the first colour
    // at size 20, and the last two put a half transparent colour before an opaque one.
    const Case cases[] = {
        {24, QColor(0x2F, 0xEE, 0x25), 1.0},       {24, QColor(0xC5, 0xCC, 0x3A), 1.0},
        {24, QColor(0xC5, 0xCC, 0x3A), 2.0},       {20, QColor(0x2F, 0xEE, 0x25), 1.0},
        {24, QColor(0x00, 0x00, 0xFF, 0x80), 1.0}, {24, QColor(0x70, 0x7A, 0x9B), 1.0}};
    for (const Case& c : cases) {
        const QImage alone = ZMSvgIcon::renderTinted(source, c.size, c.color, c.ratio);
        const QImage drawn = ZMSvgIcon::pixmap(icon, c.size, c.color, c.ratio).toImage();
        QCOMPARE(drawn.devicePixelRatio(), c.ratio);
        // Both images are brought to one pixel format first, so that the comparison is about
        // pixels and not about how they are stored.
        QCOMPARE(drawn.convertToFormat(alone.format()), alone);
    }
}

void TestZMIcon::sizeAndColourFallbacks() {
    // With no resolver and no values of its own, an icon is 24 pixels and black.
    ZMIcon plain(ZMIcons::bugReport);
    QVERIFY(plain.isSvg());
    QCOMPARE(plain.effectiveSize(), 24.0);
    QCOMPARE(plain.size(), QSize(24, 24));
    QCOMPARE(plain.effectiveColor(), QColor(Qt::black));

    ZMIconTheme::setResolver([](const QWidget*) {
        return ZMIconThemeData{QColor(Qt::darkGreen), 18.0};
    });
    ZMIcon themed(ZMIcons::bugReport);
    QCOMPARE(themed.size(), QSize(18, 18));
    QCOMPARE(themed.effectiveColor(), QColor(Qt::darkGreen));

    // Values given to the icon win over the theme, which still says 18 and dark green.
    ZMIcon own(ZMIcons::bugReport, 30.0, QColor(Qt::red));
    QCOMPARE(own.size(), QSize(30, 30));
    QCOMPARE(own.effectiveColor(), QColor(Qt::red));

    // Size and colour fall back separately: the size of 16 is its own, the missing colour comes
    // from the theme.
    ZMSvgIcon svg(lucide(ZMIcons::bugReport), std::nullopt, 16);
    QCOMPARE(svg.size(), QSize(16, 16));
    QCOMPARE(svg.effectiveColor(), QColor(Qt::darkGreen));
}

void TestZMIcon::iconReRendersWhenThemeChanges() {
    // The host is declared before the icon so that it is destroyed after it. The icon becomes a
    // child of the host below, and a parent destroyed first would delete a child that lives on the
    // stack.
    QWidget host;
    ZMIcon icon(ZMIcons::lightMode);
    QCOMPARE(icon.size(), QSize(24, 24));
    // The resolver sees where the icon is: only icons under `host` get the larger size.
    ZMIconTheme::setResolver([&host](const QWidget* widget) {
        // The walk begins at the widget itself. A parentless icon reaches null after one step and
        // gets empty theme data, which leaves it at the default 24.
        for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            if (w == &host) {
                return ZMIconThemeData{std::nullopt, 32.0};
            }
        }
        return ZMIconThemeData{};
    });
    QCOMPARE(icon.size(), QSize(24, 24));
    // Moving the icon is enough to make it ask the resolver again; no theme change is announced in
    // between.
    icon.setParent(&host);
    QCOMPARE(icon.size(), QSize(32, 32));

    // The spy is made after the first resolver was set, so it counts only the replacement below.
    QSignalSpy changed(&ZMIconTheme::instance(), &ZMIconTheme::changed);
    ZMIconTheme::setResolver([](const QWidget*) { return ZMIconThemeData{std::nullopt, 12.0}; });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(icon.size(), QSize(12, 12));
}

void TestZMIcon::glyphIconIsDrawnAsText() {
    // This icon has no outline and is drawn as a character from a font, yet it has to follow size
    // and colour in the same way.
    ZMIcon glyph(ZMIcons::keyComma, 40.0, QColor(Qt::black));
    QVERIFY(!glyph.isSvg());
    QCOMPARE(glyph.size(), QSize(40, 40));
    const QImage image = ZMIcon::pixmap(ZMIcons::keyComma, 40, Qt::black, 1.0).toImage();
    QCOMPARE(image.size(), QSize(40, 40));
    // Only the presence of ink is checked, not the shape of the character.
    QVERIFY(coverage(image) > 0);
}

SKARVEL_TEST_MAIN(TestZMIcon)
#include "test_zm_icon.moc"
