#include <QtTest>

#include "pkg_themes/theme_data/zm_theme_data.h"
#include "pkg_themes/theme_extensions/zm_dialog_theme_extension.h"
#include "pkg_themes/themes/theme_zelmor.h"
#include "pkg_themes/utils/zm_lerp.h"

using namespace pkg_themes;

class TestThemeLerp : public QObject {
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void unsetColours();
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
    QTest::newRow("middle truncates") << 0xFF005CB2u << 0xFF4A4A4Au << 0.5 << 0xFF25537Eu;
    QTest::newRow("end") << 0xFF005CB2u << 0xFF4A4A4Au << 1.0 << 0xFF4A4A4Au;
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
    QCOMPARE(lerpColor(std::nullopt, argb(0xFF102030), 0.0)->rgba(), 0x00102030u);
    QCOMPARE(lerpColor(argb(0xFF102030), std::nullopt, 0.0)->rgba(), 0xFF102030u);
    QCOMPARE(lerpColor(argb(0xFF102030), std::nullopt, 1.0)->rgba(), 0x00102030u);
}

void TestThemeLerp::themeColoursMoveWithT_data() {
    QTest::addColumn<double>("t");
    QTest::addColumn<QRgb>("primary");
    QTest::addColumn<QRgb>("surface");
    QTest::addColumn<QRgb>("appBarForeground");

    // Zelmor light (0xFF005CB2 on white) to dark (0xFF4A4A4A on black).
    QTest::newRow("0") << 0.0 << 0xFF005CB2u << 0xFFFFFFFFu << 0xFFFFFFFFu;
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
    QVERIFY(lerp(zelmor.light(), zelmor.dark(), 1.0) == zelmor.dark());
    QVERIFY(lerp(zelmor.dark(), zelmor.light(), 1.0) == zelmor.light());
}

void TestThemeLerp::themeTakesEverythingElseFromTarget() {
    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    const ZMThemeData r = lerp(zelmor.light(), zelmor.dark(), 0.1);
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

QTEST_GUILESS_MAIN(TestThemeLerp)
#include "test_theme_lerp.moc"
