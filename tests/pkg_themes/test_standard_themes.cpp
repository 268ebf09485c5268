/*
 * Checks the two ways ZMStandardThemes supplies colours: fixed light and dark themes, and schemes
 * computed from a seed colour. The fixed themes are compared by exact ARGB value and by text size,
 * weight and line height. Seeded schemes are turned into HSL and checked for lightness, hue and
 * saturation, with small tolerances where a number is expected, since 8-bit channels lose
 * precision. Slots ending in _data supply a light and a dark row, which Qt Test feeds to the slot
 * of the same name.
 */
#include <QtTest>

#include <cmath>

#include "pkg_colors/utils/color_conversions.h"
#include "pkg_core_ui/extensions/color_extension.h"
#include "pkg_themes/theme_data/zm_standard_themes.h"
#include "skarvel_test_main.h"

using namespace pkg_themes;

// Test columns travel through QVariant, so the enum must be a declared metatype before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(pkg_themes::ZMBrightness)

namespace {

pkg_colors::HSL hslOf(const QColor& c) {
    return pkg_colors::RGB2HSL(pkg_core_ui::ColorExtension::toRGB(c));
}

}  // namespace

class TestStandardThemes : public QObject {
    Q_OBJECT

private slots:
    void baseline_data();
    void baseline();
    void typeScale();
    void seedRolesTakeTheirTones_data();
    void seedRolesTakeTheirTones();
    void seedSchemeKeepsTheSeedHue();
};

void TestStandardThemes::baseline_data() {
    QTest::addColumn<ZMBrightness>("brightness");
    QTest::addColumn<QRgb>("primary");
    QTest::addColumn<QRgb>("surface");
    QTest::addColumn<QRgb>("onSurface");
    QTest::addColumn<QRgb>("error");
    QTest::addColumn<QRgb>("bodyColor");
    QTest::addColumn<QRgb>("primaryBodyColor");

    // In both rows the body colour equals onSurface and the primary body colour equals surface,
    // here 0xFF1C1B1F and 0xFFFFFBFE.
    QTest::newRow("light") << ZMBrightness::light << 0xFF6750A4u << 0xFFFFFBFEu << 0xFF1C1B1Fu
                           << 0xFFB3261Eu << 0xFF1C1B1Fu << 0xFFFFFBFEu;
    QTest::newRow("dark") << ZMBrightness::dark << 0xFFD0BCFFu << 0xFF1C1B1Fu << 0xFFE6E1E5u
                          << 0xFFF2B8B5u << 0xFFE6E1E5u << 0xFF1C1B1Fu;
}

void TestStandardThemes::baseline() {
    QFETCH(ZMBrightness, brightness);
    QFETCH(QRgb, primary);
    QFETCH(QRgb, surface);
    QFETCH(QRgb, onSurface);
    QFETCH(QRgb, error);
    QFETCH(QRgb, bodyColor);
    QFETCH(QRgb, primaryBodyColor);

    const ZMThemeData t =
        brightness == ZMBrightness::light ? ZMStandardThemes::light() : ZMStandardThemes::dark();
    QCOMPARE(t.brightness(), brightness);
    QCOMPARE(t.colorScheme.primary.rgba(), primary);
    QCOMPARE(t.colorScheme.surface.rgba(), surface);
    QCOMPARE(t.colorScheme.onSurface.rgba(), onSurface);
    QCOMPARE(t.colorScheme.error.rgba(), error);
    QCOMPARE(t.textTheme.bodyMedium.color->rgba(), bodyColor);
    QCOMPARE(t.primaryTextTheme.bodyMedium.color->rgba(), primaryBodyColor);
    QCOMPARE(t.scaffoldBackgroundColor.rgba(), surface);
    QVERIFY(!t.appBarTheme.iconTheme);
    QVERIFY(t.extensions.empty());
}

void TestStandardThemes::typeScale() {
    const ZMTextTheme t = ZMStandardThemes::light().textTheme;
    QCOMPARE(*t.bodyLarge.fontSize, 16.0);
    QCOMPARE(*t.bodyMedium.fontSize, 14.0);
    QCOMPARE(*t.bodySmall.fontSize, 12.0);
    QCOMPARE(*t.titleLarge.fontSize, 22.0);
    QCOMPARE(*t.titleLarge.fontWeight, 400);
    QCOMPARE(*t.titleMedium.fontWeight, 500);
    QCOMPARE(*t.displayLarge.fontSize, 57.0);
    QCOMPARE(*t.labelSmall.fontSize, 11.0);
    // Height is a multiple of the font size, so 20 over 14 gives about 1.43.
    QCOMPARE(*t.bodyMedium.height, 20.0 / 14.0);
}

void TestStandardThemes::seedRolesTakeTheirTones_data() {
    QTest::addColumn<ZMBrightness>("brightness");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("primaryContainer");
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("onSurface");

    // Tones are lightness percentages: a primary of 40 means HSL lightness 0.40, and the dark row
    // raises it to 0.80.
    QTest::newRow("light") << ZMBrightness::light << 40 << 90 << 98 << 10;
    QTest::newRow("dark") << ZMBrightness::dark << 80 << 30 << 6 << 90;
}

void TestStandardThemes::seedRolesTakeTheirTones() {
    QFETCH(ZMBrightness, brightness);
    QFETCH(int, primary);
    QFETCH(int, primaryContainer);
    QFETCH(int, surface);
    QFETCH(int, onSurface);

    const ZMColorScheme s =
        ZMStandardThemes::colorSchemeFromSeed(QColor::fromRgba(0xFF2196F3), brightness);
    QCOMPARE(s.brightness, brightness);
    // Channels are 8-bit, so the lightness comes back within half a step of 1/255.
    const auto near = [](const QColor& c, int tone) {
        // Tone 40, for example, accepts a lightness strictly between 0.395 and 0.405.
        return std::abs(hslOf(c).lightness() - tone / 100.0) < 0.005;
    };
    QVERIFY(near(s.primary, primary));
    QVERIFY(near(s.primaryContainer, primaryContainer));
    QVERIFY(near(s.surface, surface));
    QVERIFY(near(s.onSurface, onSurface));
    QCOMPARE(s.surfaceTint, s.primary);
    // A second call with the same seed and brightness must give an equal scheme.
    QVERIFY(s == ZMStandardThemes::colorSchemeFromSeed(QColor::fromRgba(0xFF2196F3), brightness));
}

void TestStandardThemes::seedSchemeKeepsTheSeedHue() {
    const QColor seed = QColor::fromRgba(0xFF2196F3);
    const ZMColorScheme s = ZMStandardThemes::colorSchemeFromSeed(seed, ZMBrightness::light);
    // The seed has red 33, green 150 and blue 243, which puts its hue near 206.6 degrees.
    const double hue = hslOf(seed).hue();
    QVERIFY(std::abs(hslOf(s.primary).hue() - hue) < 1.5);
    // Tertiary sits 60 degrees further round the wheel, about 266.6 here; fmod would wrap a sum of
    // 360 or more for another seed.
    QVERIFY(std::abs(hslOf(s.tertiary).hue() - std::fmod(hue + 60.0, 360.0)) < 1.5);
    // Secondary is a quieter version of primary.
    QVERIFY(hslOf(s.secondary).saturation() < hslOf(s.primary).saturation());
    QVERIFY(hslOf(s.surface).saturation() < hslOf(s.secondary).saturation());
}

// The Q_OBJECT class is defined in this source file, so its moc file is included right after the
// main function; without it the meta-object code would be missing at link time.
SKARVEL_TEST_GUILESS_MAIN(TestStandardThemes)
#include "test_standard_themes.moc"
