/*
 * Checks how colours, text styles, box decorations and whole themes are blended between a start
 * and a target by a factor t from 0 to 1. The first tests take the building blocks one at a time,
 * including what an unset side turns into. The later ones blend Zelmor's light and dark themes,
 * where chosen colours follow t and the remaining checked fields come from the target. The tests
 * share nothing but the constant theme instance, so they can run in any order.
 */
#include <QtTest>

#include "pkg_themes/theme_data/zm_theme_data.h"
#include "pkg_themes/theme_extensions/zm_dialog_theme_extension.h"
#include "pkg_themes/themes/theme_zelmor.h"
#include "pkg_themes/utils/zm_lerp.h"
#include "skarvel_test_main.h"

using namespace pkg_themes;

class TestThemeLerp : public QObject {
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void unsetColours();
    void textStyles();
    void decorations();
    void themeColoursMoveWithT_data();
    void themeColoursMoveWithT();
    void themeEndsExactlyAtTarget();
    void themeTakesEverythingElseFromTarget();
    void themeLerpsExtensionsByTheirOwnRule();
};

void TestThemeLerp::colours_data() {
    QTest::addColumn<QRgb>("a");
    QTest::addColumn<QRgb>("b");
    QTest::addColumn<double>("t");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("start") << 0xFF005CB2u << 0xFF4A4A4Au << 0.0 << 0xFF005CB2u;
    // Halfway, the channels land on whole numbers: 0 and 74 give 37 (0x25), 92 and 74 give 83
    // (0x53), 178 and 74 give 126 (0x7E).
    QTest::newRow("middle truncates") << 0xFF005CB2u << 0xFF4A4A4Au << 0.5 << 0xFF25537Eu;
    QTest::newRow("end") << 0xFF005CB2u << 0xFF4A4A4Au << 1.0 << 0xFF4A4A4Au;
    // Alpha is blended like the other channels, and fractions are cut off: 255 * 0.25 = 63.75
    // becomes 63 (0x3F), where rounding would give 0x40.
    QTest::newRow("alpha too") << 0x00FFFFFFu << 0xFFFFFFFFu << 0.25 << 0x3FFFFFFFu;
}

void TestThemeLerp::colours() {
    QFETCH(QRgb, a);
    QFETCH(QRgb, b);
    QFETCH(double, t);
    QFETCH(QRgb, expected);
    QCOMPARE(lerpColor(argb(a), argb(b), t).rgba(), expected);
}

void TestThemeLerp::unsetColours() {
    QVERIFY(!lerpColor(std::nullopt, std::nullopt, 0.5));
    // An unset side counts as the other colour with alpha 0, not as black, so a fade keeps its hue
    // from the first frame to the last.
    QCOMPARE(lerpColor(std::nullopt, argb(0xFF102030), 0.0)->rgba(), 0x00102030u);
    QCOMPARE(lerpColor(argb(0xFF102030), std::nullopt, 0.0)->rgba(), 0xFF102030u);
    QCOMPARE(lerpColor(argb(0xFF102030), std::nullopt, 1.0)->rgba(), 0x00102030u);
}

void TestThemeLerp::textStyles() {
    ZMTextStyle a;
    a.fontSize = 12;
    a.fontWeight = 400;
    a.color = argb(0xFF000000);
    a.fontFamily = QStringLiteral("A");
    ZMTextStyle b;
    b.fontSize = 18;
    b.fontWeight = 700;
    b.color = argb(0xFFFFFFFF);
    b.fontFamily = QStringLiteral("B");

    const ZMTextStyle early = *lerp(a, b, 0.25);
    QCOMPARE(*early.fontSize, 13.5);
    QCOMPARE(*early.fontWeight, 500);  // 475 to the nearest step of 100
    QCOMPARE(early.color->rgba(), 0xFF3F3F3Fu);
    // A family name has no middle value, so it switches over: still A at 0.25, already B at 0.75.
    QCOMPARE(*early.fontFamily, QStringLiteral("A"));
    QCOMPARE(*lerp(a, b, 0.75)->fontFamily, QStringLiteral("B"));

    // One side unset: the other style with its colour faded; sizes do not grow from zero.
    const ZMTextStyle fading = *lerp(std::nullopt, b, 0.5);
    QCOMPARE(*fading.fontSize, 18.0);
    // Fading against an unset side rounds the alpha: 255 * 0.5 = 127.5 becomes 128 (0x80).
    // Blending two set colours would cut it to 0x7F, so the two paths must not be merged without
    // changing results.
    QCOMPARE(fading.color->rgba(), 0x80FFFFFFu);
    QVERIFY(!lerp(std::optional<ZMTextStyle>(), std::nullopt, 0.5));
}

void TestThemeLerp::decorations() {
    ZMBoxDecoration box;
    box.color = argb(0xFF009688);
    box.border = ZMBorder::all(ZMBorderSide{argb(0xFFCFD8DC), 2.0, ZMBorderStyle::solid});
    box.borderRadius = 4.0;

    // From nothing: fill and border fade in, widths and radius grow.
    const ZMBoxDecoration half = *lerp(std::nullopt, box, 0.5);
    QCOMPARE(half.color->rgba(), 0x80009688u);
    QVERIFY(half.border->isUniform());
    QCOMPARE(half.border->top.width, 1.0);
    // rgb() leaves alpha out of the comparison, because the border colour is itself half faded
    // here and only its hue has to match.
    QCOMPARE(half.border->top.color.rgb(), argb(0xFFCFD8DC).rgb());
    QCOMPARE(*half.borderRadius, 2.0);

    // Equal ends must give the same value back at an uneven t, without drift from the arithmetic.
    QVERIFY(*lerp(box, box, 0.3) == box);
    QVERIFY(*lerp(std::nullopt, box, 1.0) == box);
    QVERIFY(!lerp(std::optional<ZMBoxDecoration>(), std::nullopt, 0.5));
}

void TestThemeLerp::themeColoursMoveWithT_data() {
    QTest::addColumn<double>("t");
    QTest::addColumn<QRgb>("primary");
    QTest::addColumn<QRgb>("surface");
    QTest::addColumn<QRgb>("appBarForeground");

    // Zelmor light (0xFF005CB2 on white) to dark (0xFF4A4A4A on black).
    QTest::newRow("0") << 0.0 << 0xFF005CB2u << 0xFFFFFFFFu << 0xFFFFFFFFu;
    // White to black gives 127.5 per channel, cut to 0x7F. The app bar foreground is white in both
    // themes and has to stay so on the way.
    QTest::newRow("0.5") << 0.5 << 0xFF25537Eu << 0xFF7F7F7Fu << 0xFFFFFFFFu;
    QTest::newRow("1") << 1.0 << 0xFF4A4A4Au << 0xFF000000u << 0xFFFFFFFFu;
}

void TestThemeLerp::themeColoursMoveWithT() {
    QFETCH(double, t);
    QFETCH(QRgb, primary);
    QFETCH(QRgb, surface);
    QFETCH(QRgb, appBarForeground);

    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    const ZMThemeData r = lerp(zelmor.light(), zelmor.dark(), t);
    // One primary colour shows up in several theme fields; they have to move in step, or parts of
    // the window would change colour at different moments.
    QCOMPARE(r.colorScheme.primary.rgba(), primary);
    QCOMPARE(r.primaryColor.rgba(), primary);
    QCOMPARE(r.appBarTheme.backgroundColor->rgba(), primary);
    QCOMPARE(r.iconTheme.color->rgba(), primary);
    QCOMPARE(r.colorScheme.surface.rgba(), surface);
    QCOMPARE(r.scaffoldBackgroundColor.rgba(), surface);
    QCOMPARE(r.cardColor.rgba(), surface);
    QCOMPARE(r.appBarTheme.foregroundColor->rgba(), appBarForeground);
    QCOMPARE(r.appBarTheme.iconTheme->color->rgba(), appBarForeground);
}

void TestThemeLerp::themeEndsExactlyAtTarget() {
    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    // Whole themes are compared, so a field that the blend forgets to take from the target fails
    // here, in either direction.
    QVERIFY(lerp(zelmor.light(), zelmor.dark(), 1.0) == zelmor.dark());
    QVERIFY(lerp(zelmor.dark(), zelmor.light(), 1.0) == zelmor.light());
}

void TestThemeLerp::themeTakesEverythingElseFromTarget() {
    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    const ZMThemeData r = lerp(zelmor.light(), zelmor.dark(), 0.1);
    // At t = 0.1 the brightness is already the target's: such fields change at the start of the
    // blend, not halfway.
    QCOMPARE(r.brightness(), ZMBrightness::dark);
    // Set only in the dark theme, not a colour that animates.
    QVERIFY(r.datePickerTheme.todayForegroundColor);
    QVERIFY(r.datePickerTheme == zelmor.dark().datePickerTheme);
    QVERIFY(r.textTheme == zelmor.dark().textTheme);
}

void TestThemeLerp::themeLerpsExtensionsByTheirOwnRule() {
    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    const ZMThemeData r = lerp(zelmor.light(), zelmor.dark(), 0.5);
    const auto* dialog = r.extension<ZMDialogThemeExtension>();
    QVERIFY(dialog);
    // Header: secondary 0xFF00ADF0 (light) to primary 0xFF4A4A4A (dark).
    QCOMPARE(dialog->headerColor->rgba(), 0xFF257B9Du);
    QCOMPARE(r.extensions.size(), zelmor.dark().extensions.size());
}

SKARVEL_TEST_GUILESS_MAIN(TestThemeLerp)
#include "test_theme_lerp.moc"
