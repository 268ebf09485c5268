/*
 * Checks the conversions between RGB and HSL, the scaling of a value into 0 to 1 that bound01
 * does, and darken and lighten, which shift the lightness. Each function ending in _data fills the
 * table for the test of the same name, which runs once per row. The two round trip tests use loops
 * instead, since they cover many colours and need no expected values beyond the input.
 */
#include <QtTest>

#include "color_printers.h"
#include "pkg_colors/utils/color_conversions.h"
#include "skarvel_test_main.h"

using pkg_colors::HSL;
using pkg_colors::RGB;

class TestColorConversions : public QObject {
    Q_OBJECT

private slots:
    void rgbToHsl_data();
    void rgbToHsl();
    void hslToRgb_data();
    void hslToRgb();
    void hueWraps_data();
    void hueWraps();
    void bound01_data();
    void bound01();
    void darkenAndLighten_data();
    void darkenAndLighten();
    void greysRoundTrip();
    void coloursRoundTrip();
};

void TestColorConversions::rgbToHsl_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<QString>("hsl");

    QTest::newRow("red") << RGB(255, 0, 0) << "HSL(0.0, 1.0, 0.5)";
    QTest::newRow("green") << RGB(0, 255, 0) << "HSL(120.0, 1.0, 0.5)";
    QTest::newRow("blue") << RGB(0, 0, 255) << "HSL(240.0, 1.0, 0.5)";
    QTest::newRow("yellow") << RGB(255, 255, 0) << "HSL(60.0, 1.0, 0.5)";
    QTest::newRow("cyan") << RGB(0, 255, 255) << "HSL(180.0, 1.0, 0.5)";
    QTest::newRow("magenta") << RGB(255, 0, 255) << "HSL(300.0, 1.0, 0.5)";
    // Red is the maximum, so the hue is 60 x (green - blue) / (max - min) = 60 x -0.50196 =
    // -30.12, and a full turn is added to keep it positive: 329.88.
    QTest::newRow("red max, blue above green")
        << RGB(255, 0, 128) << "HSL(329.88235294117646, 1.0, 0.5)";
    QTest::newRow("orange") << RGB(255, 128, 0) << "HSL(30.11764705882353, 1.0, 0.5)";
    // The lightness is (1 + 0.50196) / 2 = 0.75098, above one half, so the saturation is 0.49804 /
    // (2 - 1 - 0.50196) = 1.
    QTest::newRow("light: saturation over 2 - max - min")
        << RGB(255, 128, 128) << "HSL(0.0, 1.0, 0.7509803921568627)";
    QTest::newRow("dark: saturation over max + min")
        << RGB(64, 128, 192) << "HSL(210.0, 0.5039370078740157, 0.5019607843137255)";
    // In greys the maximum equals the minimum, which leaves no hue to compute; hue and saturation
    // are both expected as 0.
    QTest::newRow("white") << RGB(255, 255, 255) << "HSL(0.0, 0.0, 1.0)";
    QTest::newRow("black") << RGB(0, 0, 0) << "HSL(0.0, 0.0, 0.0)";
    QTest::newRow("grey") << RGB(128, 128, 128) << "HSL(0.0, 0.0, 0.5019607843137255)";
    // The channels count as 0, 255 and 0, which is pure green.
    QTest::newRow("clamped channels") << RGB(-20, 300, -1) << "HSL(120.0, 1.0, 0.5)";
}

void TestColorConversions::rgbToHsl() {
    QFETCH(RGB, rgb);
    QFETCH(QString, hsl);
    const HSL result = pkg_colors::RGB2HSL(rgb);
    // Compared as text because QCOMPARE on doubles is approximate, while the text shows a
    // difference in the last digit.
    QCOMPARE(QString::fromStdString(result.toString()), hsl);
    QCOMPARE(result.alpha(), 255);
    // Alpha of the input plays no part.
    QCOMPARE(pkg_colors::RGB2HSL(RGB(rgb.red(), rgb.green(), rgb.blue(), 3)), result);
}

void TestColorConversions::hslToRgb_data() {
    QTest::addColumn<HSL>("hsl");
    QTest::addColumn<RGB>("rgb");

    QTest::newRow("green") << HSL(120, 1, 0.5) << RGB(0, 255, 0);
    QTest::newRow("red") << HSL(0, 1, 0.5) << RGB(255, 0, 0);
    QTest::newRow("blue") << HSL(240, 1, 0.5) << RGB(0, 0, 255);
    QTest::newRow("hue 360 is red") << HSL(360, 1, 0.5) << RGB(255, 0, 0);
    // Lightness 0.4 at full saturation spans 0 to 0.8. Hue 30 lies midway between red and yellow,
    // so green gets half of that: 0.8, 0.4 and 0 times 255 are 204, 102 and 0.
    QTest::newRow("hue 390 is 30") << HSL(390, 1, 0.4) << RGB(204, 102, 0);
    // The lower channels come to 0.5 x 255 = 127.5, which rounds up to 128.
    QTest::newRow("light red") << HSL(0, 1, 0.75) << RGB(255, 128, 128);
    QTest::newRow("dark blue") << HSL(240, 1, 0.25) << RGB(0, 0, 128);
    // The channel range is (1 - |2 x 0.6 - 1|) x 0.5 = 0.4, centred on 0.6: from 0.4 (102) to 0.8
    // (204). Hue 210 puts green midway, at 0.6 (153).
    QTest::newRow("light, half saturation") << HSL(210, 0.5, 0.6) << RGB(102, 153, 204);
    // round(0.5 x 255) = round(127.5): halves go away from zero.
    QTest::newRow("grey half rounds up") << HSL(200, 0, 0.5) << RGB(128, 128, 128);
    QTest::newRow("grey") << HSL(0, 0, 0.2) << RGB(51, 51, 51);
    QTest::newRow("saturation clamps") << HSL(120, 1.5, 0.5) << RGB(0, 255, 0);
    QTest::newRow("negative saturation is grey") << HSL(120, -1, 0.5) << RGB(128, 128, 128);
    QTest::newRow("lightness above 1") << HSL(77, 0.3, 1.2) << RGB(255, 255, 255);
    QTest::newRow("lightness below 0") << HSL(77, 0.3, -0.2) << RGB(0, 0, 0);
    QTest::newRow("alpha becomes opaque") << HSL(120, 1, 0.5, 10) << RGB(0, 255, 0, 255);
}

void TestColorConversions::hslToRgb() {
    QFETCH(HSL, hsl);
    QFETCH(RGB, rgb);
    QCOMPARE(pkg_colors::HSL2RGB(hsl), rgb);
}

void TestColorConversions::hueWraps_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("same");

    QTest::newRow("-30 is 330") << -30.0 << 330.0;
    QTest::newRow("-120 is 240") << -120.0 << 240.0;
    QTest::newRow("390 is 30") << 390.0 << 30.0;
    QTest::newRow("480 is 120") << 480.0 << 120.0;
    QTest::newRow("720 is 0") << 720.0 << 0.0;
    QTest::newRow("-330 is 30") << -330.0 << 30.0;
}

void TestColorConversions::hueWraps() {
    QFETCH(double, hue);
    QFETCH(double, same);
    // Lightness below, at and above one half. The high saturation matters: in a grey, a wrong hue
    // would not show.
    for (double lightness : {0.3, 0.5, 0.8}) {
        QCOMPARE(pkg_colors::HSL2RGB(HSL(hue, 0.9, lightness)),
                 pkg_colors::HSL2RGB(HSL(same, 0.9, lightness)));
    }
}

void TestColorConversions::bound01_data() {
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("expected");

    // With a maximum of 360 the value is an angle and wraps, so -30 gives 330 / 360; with 100 it
    // is clamped, so -5 gives 0.
    QTest::newRow("hue -30") << -30.0 << 360.0 << 330.0 / 360;
    QTest::newRow("hue 390") << 390.0 << 360.0 << 30.0 / 360;
    QTest::newRow("hue 360 exactly 1") << 360.0 << 360.0 << 1.0;
    QTest::newRow("hue near 360 is 1") << 359.9999995 << 360.0 << 1.0;
    // Only a value at or very near 360 gives 1. A second full turn wraps to 0, which is the same
    // hue.
    QTest::newRow("hue 720 not clamped") << 720.0 << 360.0 << 0.0;
    QTest::newRow("hue 0") << 0.0 << 360.0 << 0.0;
    QTest::newRow("half") << 50.0 << 100.0 << 0.5;
    QTest::newRow("max is 1") << 100.0 << 100.0 << 1.0;
    // 5e-7 short of the maximum still counts as the maximum; plain division would give
    // 0.999999995.
    QTest::newRow("near max is 1") << 99.9999995 << 100.0 << 1.0;
    QTest::newRow("above max clamps") << 150.0 << 100.0 << 1.0;
    QTest::newRow("below 0 clamps") << -5.0 << 100.0 << 0.0;
    QTest::newRow("zero") << 0.0 << 100.0 << 0.0;
}

void TestColorConversions::bound01() {
    QFETCH(double, n);
    QFETCH(double, max);
    QFETCH(double, expected);
    // Exact: the results feed rounding to 8 bits.
    QCOMPARE(QString::fromStdString(pkg_colors::doubleToText(pkg_colors::bound01(n, max))),
             QString::fromStdString(pkg_colors::doubleToText(expected)));
}

void TestColorConversions::darkenAndLighten_data() {
    QTest::addColumn<RGB>("rgb");
    QTest::addColumn<int>("amount");
    QTest::addColumn<bool>("lighten");
    QTest::addColumn<RGB>("expected");

    // The amount is in 255ths of the lightness, so a grey moves by just that many steps: 247 - 78
    // = 169, or A9.
    QTest::newRow("darken F7 by 78")
        << RGB(0xF7, 0xF7, 0xF7) << 78 << false << RGB(0xA9, 0xA9, 0xA9);
    QTest::newRow("darken F0 by 39")
        << RGB(0xF0, 0xF0, 0xF0) << 39 << false << RGB(0xC9, 0xC9, 0xC9);
    QTest::newRow("lighten 80 by 29")
        << RGB(0x80, 0x80, 0x80) << 29 << true << RGB(0x9D, 0x9D, 0x9D);
    // Red has lightness 0.5; less 51 / 255 = 0.2 that is 0.3, and at full saturation the top
    // channel is twice that: 0.6 x 255 = 153.
    QTest::newRow("darken red keeps hue") << RGB(255, 0, 0) << 51 << false << RGB(153, 0, 0);
    QTest::newRow("lighten blue keeps hue") << RGB(0, 0, 255) << 51 << true << RGB(102, 102, 255);
    QTest::newRow("black stays black") << RGB(0, 0, 0) << 50 << false << RGB(0, 0, 0);
    QTest::newRow("white stays white") << RGB(255, 255, 255) << 50 << true << RGB(255, 255, 255);
    QTest::newRow("darken clamps at 0") << RGB(40, 200, 90) << 300 << false << RGB(0, 0, 0);
    QTest::newRow("lighten clamps at 1") << RGB(40, 200, 90) << 300 << true << RGB(255, 255, 255);
    // Even an amount of 0 goes through HSL, and the way back makes the colour opaque.
    QTest::newRow("alpha becomes opaque")
        << RGB(0, 255, 0, 100) << 0 << false << RGB(0, 255, 0, 255);
    // Gives the same result as lightening by 29 above: 128 + 29 = 157, or 9D.
    QTest::newRow("negative amount lightens")
        << RGB(0x80, 0x80, 0x80) << -29 << false << RGB(0x9D, 0x9D, 0x9D);
}

void TestColorConversions::darkenAndLighten() {
    QFETCH(RGB, rgb);
    QFETCH(int, amount);
    QFETCH(bool, lighten);
    QFETCH(RGB, expected);
    QCOMPARE(lighten ? pkg_colors::lighten(rgb, amount) : pkg_colors::darken(rgb, amount),
             expected);
}

void TestColorConversions::greysRoundTrip() {
    for (int v = 0; v <= 255; ++v) {
        const HSL hsl = pkg_colors::RGB2HSL(RGB(v, v, v));
        // Next to 0.0 the approximate comparison of doubles leaves no tolerance, so this and the
        // saturation must be exactly zero.
        QCOMPARE(hsl.hue(), 0.0);
        QCOMPARE(hsl.saturation(), 0.0);
        QCOMPARE(pkg_colors::HSL2RGB(hsl), RGB(v, v, v));
    }
}

// The strides 15, 17 and 5 all divide 255, so each channel meets both 0 and 255. That makes 18 x
// 16 x 52 = 14976 colours.
void TestColorConversions::coloursRoundTrip() {
    // Every 8-bit colour survives the trip (checked exhaustively once); a stride that meets
    // each hue sector, both saturation branches and the channel limits keeps the test fast.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 17) {
            for (int b = 0; b <= 255; b += 5) {
                const RGB rgb(r, g, b);
                const RGB back = pkg_colors::HSL2RGB(pkg_colors::RGB2HSL(rgb));
                // The plain test keeps the macro out of the loop's usual path; on a mismatch
                // QCOMPARE prints both colours and ends the test.
                if (back != rgb) {
                    QCOMPARE(back, rgb);
                }
            }
        }
    }
}

SKARVEL_TEST_GUILESS_MAIN(TestColorConversions)
#include "test_color_conversions.moc"
