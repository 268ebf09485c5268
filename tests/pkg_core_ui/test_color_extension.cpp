/*
 * Checks the colour conversions by comparing exact packed values, so a changed rounding step shows
 * as an off-by-one failure. The tables in the _data slots feed the slot of the same name, which
 * calls the function under test; where a QColor comes back, verifyEightBitChannels judges it. One
 * slot uses a loop over 0 to 255 instead of a table. The expected numbers fix how rounding,
 * clamping and alpha behave, so they are the contract to read before changing the arithmetic.
 */
#include <QColor>
#include <QtTest>

#include "../pkg_colors/color_printers.h"
#include "pkg_core_ui/extensions/color_extension.h"
#include "skarvel_test_main.h"

using pkg_colors::RGB;
namespace ColorExtension = pkg_core_ui::ColorExtension;
namespace RgbExtension = pkg_core_ui::RgbExtension;

namespace {

// A text whose hash is h = sum of c_i * 31^(n-1-i) without overflow: code units 0..30 are the
// base-31 digits of h.
QString textOfBase31Digits(std::initializer_list<char16_t> digits) {
    QString text;
    // Appending in list order makes the first digit the most significant: {1, 2} hashes to 1 * 31
    // + 2 = 33. A digit 0 becomes a U+0000 unit, which QString keeps as an ordinary character, so
    // its place still counts.
    for (char16_t d : digits) {
        text += QChar(d);
    }
    return text;
}

// A colour made here is an sRGB colour of exactly c / 255 a channel: QColor keeps 16 bits, and
// c / 255 is c * 257 / 65535. A neighbouring 16-bit value would still show as c in rgba().
void verifyEightBitChannels(const QColor& color, QRgb expected) {
    // rgba() also answers for a colour held as HSV, so the spec needs a check of its own. A failed
    // QCOMPARE returns from this helper only, which is why callers have it as their last
    // statement.
    QCOMPARE(color.spec(), QColor::Rgb);
    QCOMPARE(color.rgba(), expected);
    // This is the strict check: 128 has to be stored as 128 * 257 = 32896, while 32900 would still
    // pass the line above.
    QCOMPARE(color.rgba64(), QRgba64::fromArgb32(expected));
}

}  // namespace

// Qt Test runs the private slots in declaration order and calls a slot's _data partner first,
// matching the two by name. Renaming one without the other would leave QFETCH without its columns.
class TestColorExtension : public QObject {
    Q_OBJECT

private slots:
    void darkenAndLighten_data();
    void darkenAndLighten();
    void toRGB_data();
    void toRGB();
    void toColor_data();
    void toColor();
    void eightBitRoundTrip();
    void monochrome_data();
    void monochrome();
    void mostContrastingBlackOrWhite_data();
    void mostContrastingBlackOrWhite();
    void fromText_data();
    void fromText();
};

// Values in a row must follow the order and the exact types of the columns, since Qt Test matches
// them at run time.
void TestColorExtension::darkenAndLighten_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("amount");
    QTest::addColumn<bool>("lighten");
    QTest::addColumn<QRgb>("expected");

    // The amount becomes a percentage first: 200 -> 78, 100 -> 39, 80 -> 31, 75 -> 29.
    QTest::newRow("darken F7 by 200") << QColor(0xF7, 0xF7, 0xF7) << 200 << false << 0xFFA9A9A9u;
    // On a grey, the percentage comes off each channel as plain levels: 240 - 39 = 201, which is
    // 0xC9.
    QTest::newRow("darken F0 by 100") << QColor(0xF0, 0xF0, 0xF0) << 100 << false << 0xFFC9C9C9u;
    QTest::newRow("darken F0 by 80") << QColor(0xF0, 0xF0, 0xF0) << 80 << false << 0xFFD1D1D1u;
    QTest::newRow("darken F0 by 75") << QColor(0xF0, 0xF0, 0xF0) << 75 << false << 0xFFD3D3D3u;
    // 50 * 100 / 255 is 19.6, taken as 20, so 240 - 20 = 220 = 0xDC. Truncating to 19 would give
    // 0xDD.
    QTest::newRow("darken F0 by 50, 19.6 rounds up")
        << QColor(0xF0, 0xF0, 0xF0) << 50 << false << 0xFFDCDCDCu;
    QTest::newRow("lighten 80 by 75") << QColor(0x80, 0x80, 0x80) << 75 << true << 0xFF9D9D9Du;
    // Red loses 2 * 39 = 78 levels, 255 - 78 = 177 = 0xB1. That is what lowering the HSL lightness
    // by 39 / 255 gives at full saturation, and the zero channels stay at zero.
    QTest::newRow("darken red by 100") << QColor(255, 0, 0) << 100 << false << 0xFFB10000u;
    // Here and in the white row the result would leave the range 0 to 255, so it has to stop at
    // the end.
    QTest::newRow("black stays black") << QColor(0, 0, 0) << 200 << false << 0xFF000000u;
    QTest::newRow("white stays white") << QColor(255, 255, 255) << 75 << true << 0xFFFFFFFFu;
    QTest::newRow("alpha kept") << QColor(0xF7, 0xF7, 0xF7, 128) << 200 << false << 0x80A9A9A9u;
    // Alpha 0 must not wipe the channels: they still move from 128 to 157 = 0x9D.
    QTest::newRow("transparent kept") << QColor(0x80, 0x80, 0x80, 0) << 75 << true << 0x009D9D9Du;
    // Not from 8 bits: 0.5 reads as 128 in both channel and alpha.
    QTest::newRow("from doubles") << QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f) << 75 << true
                                  << 0x809D9D9Du;
    QTest::newRow("from HSV") << QColor::fromHsv(0, 0, 0x80) << 75 << true << 0xFF9D9D9Du;
}

void TestColorExtension::darkenAndLighten() {
    QFETCH(QColor, color);
    QFETCH(int, amount);
    QFETCH(bool, lighten);
    QFETCH(QRgb, expected);
    const QColor result =
        lighten ? ColorExtension::lighten(color, amount) : ColorExtension::darken(color, amount);
    verifyEightBitChannels(result, expected);
}

void TestColorExtension::toRGB_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<RGB>("rgb");

    QTest::newRow("8-bit") << QColor(1, 128, 254, 7) << RGB(1, 128, 254, 7);
    // 0.5 * 255 = 127.5 goes up to 128, in a channel and in alpha alike.
    QTest::newRow("halves round up")
        << QColor::fromRgbF(0.5f, 0.0f, 1.0f, 0.5f) << RGB(128, 0, 255, 128);
    // In levels these are 126.99, 0.51 and 254.49, so rounding to nearest gives 127, 1 and 254.
    // The alpha left out counts as opaque.
    QTest::newRow("just below a half")
        << QColor::fromRgbF(0.498f, 0.002f, 0.998f) << RGB(127, 1, 254, 255);
    QTest::newRow("HSV converts") << QColor::fromHsv(120, 255, 255) << RGB(0, 255, 0, 255);
}

void TestColorExtension::toRGB() {
    QFETCH(QColor, color);
    QFETCH(RGB, rgb);
    QCOMPARE(ColorExtension::toRGB(color), rgb);
}

void TestColorExtension::toColor_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("orange") << RGB(255, 128, 0) << 0xFFFF8000u;
    // The u suffix matters here: 0x40010203 fits an int, and an int would not match the QRgb
    // column.
    QTest::newRow("alpha") << RGB(1, 2, 3, 64) << 0x40010203u;
    QTest::newRow("channels clamped") << RGB(-5, 300, 255) << 0xFF00FFFFu;
    // Alpha is masked where the channels are clamped: 384 & 255 = 128 = 0x80, and in the next row
    // -1 & 255 = 255.
    QTest::newRow("alpha keeps low 8 bits") << RGB(10, 20, 30, 384) << 0x800A141Eu;
    QTest::newRow("negative alpha wraps") << RGB(10, 20, 30, -1) << 0xFF0A141Eu;
}

void TestColorExtension::toColor() {
    QFETCH(RGB, rgb);
    QFETCH(QRgb, expected);
    verifyEightBitChannels(RgbExtension::toColor(rgb), expected);
}

void TestColorExtension::eightBitRoundTrip() {
    // QColor keeps 16 bits a channel; every 8-bit value must come back unchanged.
    for (int v = 0; v <= 255; ++v) {
        // Since 7 is odd, v * 7 modulo 256 takes each value once, so blue covers the full range in
        // another order than red and green.
        const RGB rgb(v, 255 - v, (v * 7) % 256, v);
        QCOMPARE(ColorExtension::toRGB(RgbExtension::toColor(rgb)), rgb);
        // This enters through a float instead of an integer, so v / 255 has to round back to v.
        QCOMPARE(ColorExtension::toRGB(QColor::fromRgbF(v / 255.0f, 0, 0)), RGB(v, 0, 0, 255));
    }
}

void TestColorExtension::monochrome_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QRgb>("expected");

    // The expected values fit the usual luma weights with the fraction dropped: 0.299 * 255 = 76.2
    // gives 76 = 0x4C, and for green 0.587 * 255 = 149.7 gives 149 = 0x95.
    QTest::newRow("red, alpha kept") << QColor(255, 0, 0, 128) << 0x804C4C4Cu;
    QTest::newRow("green") << QColor(0, 255, 0) << 0xFF959595u;
    QTest::newRow("white") << QColor(255, 255, 255) << 0xFFFFFFFFu;
    QTest::newRow("grey 128 truncates") << QColor(128, 128, 128) << 0xFF7F7F7Fu;
}

void TestColorExtension::monochrome() {
    QFETCH(QColor, color);
    QFETCH(QRgb, expected);
    verifyEightBitChannels(ColorExtension::monochrome(color), expected);
}

void TestColorExtension::mostContrastingBlackOrWhite_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QRgb>("expected");

    // For greys the switch lies between 160 and 161, well above the middle, so 128 still gets
    // white.
    QTest::newRow("grey 160 gets white") << QColor(160, 160, 160) << 0xFFFFFFFFu;
    QTest::newRow("grey 161 gets black") << QColor(161, 161, 161) << 0xFF000000u;
    QTest::newRow("mid grey gets white") << QColor(128, 128, 128) << 0xFFFFFFFFu;
    QTest::newRow("yellow gets black") << QColor(255, 255, 0) << 0xFF000000u;
    // The input's alpha of 10 must not carry over into the black or white that comes back.
    QTest::newRow("result opaque") << QColor(250, 250, 250, 10) << 0xFF000000u;
    QTest::newRow("result opaque, white") << QColor(0, 0, 128, 10) << 0xFFFFFFFFu;
}

void TestColorExtension::mostContrastingBlackOrWhite() {
    QFETCH(QColor, color);
    QFETCH(QRgb, expected);
    verifyEightBitChannels(ColorExtension::mostContrastingBlackOrWhite(color), expected);
}

void TestColorExtension::fromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("empty is black") << QString() << 0xFF000000u;
    // The hash is 97 * 961 + 98 * 31 + 99 = 96354 = 0x017862. The top byte 01 becomes red, the low
    // byte 62 green and the middle byte 78 blue.
    QTest::newRow("abc") << "abc" << 0xFF016278u;
    QTest::newRow("ABC") << "ABC" << 0xFF0042FCu;
    // A single unit is its own hash, 0xE4, and as the low byte it lands in green.
    QTest::newRow("one non-ASCII unit") << QString::fromUtf8("ä") << 0xFF00E400u;
    QTest::newRow("mixed") << QString::fromUtf8("Zürich") << 0xFFA8BEB3u;
    // Outside the BMP: both surrogate code units count.
    QTest::newRow("surrogate pair") << QString::fromUtf8("😀") << 0xFF1B630Du;
    // Thirteen base-31 digits already reach 2^63, so the longer texts in this row and the next
    // wrap around in 64 bits.
    QTest::newRow("overflows, positive")
        << QString::fromUtf8("Développement logiciel") << 0xFF97061Eu;
    QTest::newRow("overflows, negative")
        << "The quick brown fox jumps over the lazy dog" << 0xFF53AD22u;
    QTest::newRow("negative, CJK") << QString::fromUtf8("Übersetzung 日本語") << 0xFF8006FCu;
    // h = 2^63 - 1: low 24 bits all set.
    QTest::newRow("largest hash") << textOfBase31Digits(
                                         {11, 22, 0, 3, 18, 9, 5, 17, 18, 10, 4, 3, 7})
                                  << 0xFFFFFFFFu;
    // h wraps to the most negative value, whose magnitude is itself: v = 0.
    QTest::newRow("most negative hash")
        << textOfBase31Digits({11, 22, 0, 3, 18, 9, 5, 17, 18, 10, 4, 3, 8}) << 0xFF000000u;
}

void TestColorExtension::fromText() {
    QFETCH(QString, text);
    QFETCH(QRgb, expected);
    verifyEightBitChannels(ColorExtension::fromText(text), expected);
}

SKARVEL_TEST_GUILESS_MAIN(TestColorExtension)
#include "test_color_extension.moc"
