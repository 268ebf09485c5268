/*
 * Checks how the feedback theme data derives the values it is not given, and how holders attached
 * to widgets pass that data down a widget tree. The data tests feed in a few parameters and
 * compare the brightness, drag handle, text style and colour scheme that come out, starting from
 * the brightness estimated from the sheet colour. The widget tests attach holders at different
 * levels and look the theme up from widgets below, beside and outside them. A lookup follows the
 * parents a widget has at the time of the call, so attaching, reparenting or deleting shows in the
 * next lookup.
 */
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

#include "pkg_feedback/common/feedback_theme.h"
#include "pkg_feedback/utils/brightness_estimate.h"
#include "pkg_feedback/vo/feedback_theme_data.h"
#include "pkg_themes/theme_data/zm_standard_themes.h"
#include "skarvel_test_main.h"

using namespace pkg_feedback;
using pkg_themes::ZMBrightness;
using pkg_themes::ZMColorScheme;
using pkg_themes::ZMTextStyle;
using Params = FeedbackThemeData::Params;

// These declarations let the types be used as columns of the test data tables.
Q_DECLARE_METATYPE(pkg_feedback::FeedbackThemeData::Params)
Q_DECLARE_METATYPE(pkg_themes::ZMBrightness)
Q_DECLARE_METATYPE(pkg_themes::ZMColorScheme)

namespace {

// Keeps the alpha byte, which the QColor constructor taking a QRgb ignores. Colours such as
// 0x62000000 would otherwise compare as opaque black.
QColor argb(QRgb v) {
    return QColor::fromRgba(v);
}

// Only the colour is set, so comparing a theme's style with this one also requires its other
// fields to be at their defaults.
ZMTextStyle coloured(QRgb v) {
    ZMTextStyle s;
    s.color = argb(v);
    return s;
}

// A theme that differs from the defaults in a colour the tests read.
FeedbackThemeData marked(QRgb sheet) {
    Params p;
    p.feedbackSheetColor = argb(sheet);
    return FeedbackThemeData(p);
}

}  // namespace

class TestFeedbackTheme : public QObject {
    Q_OBJECT

private slots:
    void brightnessEstimate_data();
    void brightnessEstimate();
    void luminanceEnds();
    void defaults();
    void construction_data();
    void construction();
    void defaultColorSchemes_data();
    void defaultColorSchemes();
    void darkVariant();

    void lookupWithoutHolderGivesDefaults();
    void nearestHolderWins();
    void replacingDataNotifies();
    void wrapCarriesTheDataToPopups();
    void holderGoesWithItsHost();
};

void TestFeedbackTheme::brightnessEstimate_data() {
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<ZMBrightness>("expected");

    QTest::newRow("default sheet") << QRgb(0xFFFAFAFA) << ZMBrightness::light;
    // Each 0x30 channel is linearised to about 0.030; (0.030 + 0.05)^2 is about 0.006, far below
    // 0.15.
    QTest::newRow("dark sheet") << QRgb(0xFF303030) << ZMBrightness::dark;
    QTest::newRow("white") << QRgb(0xFFFFFFFF) << ZMBrightness::light;
    QTest::newRow("black") << QRgb(0xFF000000) << ZMBrightness::dark;
    // (L + 0.05)^2 crosses 0.15 between these two greys: 0.14990 and 0.15360.
    QTest::newRow("grey 157, just dark") << QRgb(0xFF9D9D9D) << ZMBrightness::dark;
    QTest::newRow("grey 158, just light") << QRgb(0xFF9E9E9E) << ZMBrightness::light;
    // The channels weigh differently: green most, blue least.
    QTest::newRow("pure green") << QRgb(0xFF00FF00) << ZMBrightness::light;
    // With the usual weights 0.2126, 0.7152 and 0.0722, red gives 0.2626^2, about 0.069, and blue
    // 0.1222^2, about 0.015, both below 0.15. Green gives 0.7652^2, about 0.586, and is light.
    QTest::newRow("pure red") << QRgb(0xFFFF0000) << ZMBrightness::dark;
    QTest::newRow("pure blue") << QRgb(0xFF0000FF) << ZMBrightness::dark;
    QTest::newRow("yellow") << QRgb(0xFFFFEB3B) << ZMBrightness::light;
    // Alpha does not count.
    QTest::newRow("transparent white") << QRgb(0x00FFFFFF) << ZMBrightness::light;
    QTest::newRow("transparent black") << QRgb(0x00000000) << ZMBrightness::dark;
}

void TestFeedbackTheme::brightnessEstimate() {
    QFETCH(QRgb, color);
    QFETCH(ZMBrightness, expected);
    QCOMPARE(estimateBrightnessForColor(argb(color)), expected);

    // The theme estimates from its sheet colour when no brightness is given.
    QCOMPARE(marked(color).brightness(), expected);
}

void TestFeedbackTheme::luminanceEnds() {
    QCOMPARE(relativeLuminance(argb(0xFF000000)), 0.0);
    // White adds up three weighted channels, so rounding is allowed for; black is exactly zero and
    // is compared directly above.
    QVERIFY(qAbs(relativeLuminance(argb(0xFFFFFFFF)) - 1.0) < 1e-12);
    // The low segment of the sRGB curve: 10/255 is below 0.03928, so it is divided by 12.92.
    QVERIFY(qAbs(relativeLuminance(argb(0xFF0A0A0A)) - (10.0 / 255.0) / 12.92) < 1e-12);
    // The default sheet has a luminance of about 0.956, so the square is about 1.006^2 = 1.012,
    // within 0.01 of the expected 1.01.
    const double l = relativeLuminance(argb(0xFFFAFAFA)) + 0.05;
    QVERIFY(qAbs(l * l - 1.01) < 0.01);
}

// Pins the literal values of a theme built with no parameters. The other tests lean on them as the
// fallback for whatever is left out, so a changed default has to be changed here and in
// construction() too.
void TestFeedbackTheme::defaults() {
    const FeedbackThemeData t;
    QCOMPARE(t.brightness(), ZMBrightness::light);
    QCOMPARE(t.background(), argb(0xFF9E9E9E));
    QCOMPARE(t.feedbackSheetColor(), argb(0xFFFAFAFA));
    QCOMPARE(t.sheetFraction(), 0.25);
    QCOMPARE(t.activeModeColor(), argb(0xFF2196F3));
    const QList<QColor> palette{argb(0xFFF44336), argb(0xFF4CAF50), argb(0xFF2196F3),
                                argb(0xFFFFEB3B)};
    QCOMPARE(t.paletteColors(), palette);
    QVERIFY(t.bottomSheetDescriptionStyle() == coloured(0xFF000000));
    QVERIFY(t.inputTextStyle() == coloured(0xFF000000));
    QVERIFY(t.sheetDraggable());
    // Black at 38 % on the light sheet, where white would not show.
    QCOMPARE(t.dragHandleColor(), argb(0x62000000));
    QVERIFY(t.colorScheme() ==
            FeedbackThemeData::defaultColorScheme(ZMBrightness::light, argb(0xFF9E9E9E)));
    QCOMPARE(t.colorScheme().surface, argb(0xFF9E9E9E));
}

void TestFeedbackTheme::construction_data() {
    QTest::addColumn<Params>("params");
    QTest::addColumn<ZMBrightness>("brightness");
    QTest::addColumn<QRgb>("dragHandle");
    QTest::addColumn<ZMColorScheme>("scheme");

    // Calls the same function the theme is expected to use, so the rows check which brightness and
    // surface the constructor passes on. The colours that function returns are pinned in
    // defaultColorSchemes().
    const auto defaultScheme = [](ZMBrightness b, QRgb surface = 0xFF9E9E9E) {
        return FeedbackThemeData::defaultColorScheme(b, argb(surface));
    };
    const ZMColorScheme appScheme = pkg_themes::ZMStandardThemes::light().colorScheme;

    QTest::newRow("nothing given") << Params{} << ZMBrightness::light << QRgb(0x62000000)
                                   << defaultScheme(ZMBrightness::light);
    {
        Params p;
        // A dark sheet alone switches the brightness, the handle to black at 26 % (0x42 of 255)
        // and the scheme, but the background stays at its default grey. The dark() variant differs
        // from this in both background and handle.
        p.feedbackSheetColor = argb(0xFF303030);
        QTest::newRow("dark sheet")
            << p << ZMBrightness::dark << QRgb(0x42000000) << defaultScheme(ZMBrightness::dark);
    }
    {
        // A given brightness is not second-guessed by the sheet colour.
        Params p;
        // The sheet keeps its light default here, so a dark result can only come from the given
        // value.
        p.brightness = ZMBrightness::dark;
        QTest::newRow("brightness given")
            << p << ZMBrightness::dark << QRgb(0x42000000) << defaultScheme(ZMBrightness::dark);
    }
    {
        Params p;
        p.feedbackSheetColor = argb(0xFF303030);
        // Replaces the 0x42000000 that the dark sheet would have led to; the alpha of 0x80 must
        // survive as well.
        p.dragHandleColor = argb(0x80FF0000);
        QTest::newRow("drag handle given")
            << p << ZMBrightness::dark << QRgb(0x80FF0000) << defaultScheme(ZMBrightness::dark);
    }
    {
        // The default scheme's surface is the background.
        Params p;
        // This colour would itself be estimated as dark, yet the row expects light: the background
        // feeds the scheme's surface, not the brightness.
        p.background = argb(0xFF123456);
        QTest::newRow("background given") << p << ZMBrightness::light << QRgb(0x62000000)
                                          << defaultScheme(ZMBrightness::light, 0xFF123456);
    }
    {
        // The program's light variant: only the application's light scheme.
        Params p;
        p.colorScheme = appScheme;
        QTest::newRow("application scheme")
            << p << ZMBrightness::light << QRgb(0x62000000) << appScheme;
    }
    {
        // A given scheme does not steer the brightness: that comes from the sheet.
        Params p;
        p.colorScheme = appScheme;
        p.feedbackSheetColor = argb(0xFF303030);
        QTest::newRow("light scheme on dark sheet")
            << p << ZMBrightness::dark << QRgb(0x42000000) << appScheme;
    }
}

void TestFeedbackTheme::construction() {
    QFETCH(Params, params);
    QFETCH(ZMBrightness, brightness);
    QFETCH(QRgb, dragHandle);
    QFETCH(ZMColorScheme, scheme);

    const FeedbackThemeData t(params);
    QCOMPARE(t.brightness(), brightness);
    QCOMPARE(t.dragHandleColor(), argb(dragHandle));
    QVERIFY(t.colorScheme() == scheme);
    // A given value has to come back unchanged and an omitted one as the default, so one line
    // serves the rows of both kinds.
    QCOMPARE(t.background(), params.background.value_or(argb(0xFF9E9E9E)));
    QCOMPARE(t.feedbackSheetColor(), params.feedbackSheetColor.value_or(argb(0xFFFAFAFA)));
    // The typed text contrasts with the sheet.
    QVERIFY(t.inputTextStyle() ==
            coloured(brightness == ZMBrightness::dark ? 0xDEFFFFFF : 0xFF000000));
    // The fixed fields are the same whatever is given.
    QCOMPARE(t.activeModeColor(), argb(0xFF2196F3));
    // Only the count is compared here; defaults() compares the colours themselves.
    QCOMPARE(t.paletteColors().size(), 4);
    QCOMPARE(t.sheetFraction(), 0.25);
}

void TestFeedbackTheme::defaultColorSchemes_data() {
    QTest::addColumn<ZMBrightness>("brightness");
    // The order must match the list built in defaultColorSchemes(), because the two are compared
    // position by position.
    QTest::addColumn<QList<QRgb>>("roles");  // primary, onPrimary, secondary, onSecondary,
                                             // error, onError, onSurface
    QTest::newRow("dark") << ZMBrightness::dark
                          << QList<QRgb>{0xFFBB86FC, 0xFF000000, 0xFF03DAC6, 0xFF000000,
                                         0xFFCF6679, 0xFF000000, 0xFFFFFFFF};
    QTest::newRow("light") << ZMBrightness::light
                           << QList<QRgb>{0xFF6200EE, 0xFFFFFFFF, 0xFF03DAC6, 0xFF000000,
                                          0xFFB00020, 0xFFFFFFFF, 0xFF000000};
}

void TestFeedbackTheme::defaultColorSchemes() {
    QFETCH(ZMBrightness, brightness);
    QFETCH(QList<QRgb>, roles);

    // The surface passed in is none of the colours in the role lists, so finding it in the result
    // shows that it came from the argument.
    const ZMColorScheme s = FeedbackThemeData::defaultColorScheme(brightness, argb(0xFF616161));
    QCOMPARE(s.brightness, brightness);
    const QList<QRgb> actual{s.primary.rgba(),     s.onPrimary.rgba(), s.secondary.rgba(),
                             s.onSecondary.rgba(), s.error.rgba(),     s.onError.rgba(),
                             s.onSurface.rgba()};
    QCOMPARE(actual, roles);
    QCOMPARE(s.surface, argb(0xFF616161));
    // Derived roles lean on their pairs, and every role is set.
    QCOMPARE(s.primaryContainer, s.primary);
    QCOMPARE(s.tertiary, s.secondary);
    QCOMPARE(s.surfaceContainerHighest, s.surface);
    QCOMPARE(s.onSurfaceVariant, s.onSurface);
    QCOMPARE(s.outline, s.onSurface);
    // For these roles only the presence of a colour is required, not a particular value.
    QVERIFY(s.scrim.isValid() && s.shadow.isValid() && s.inverseSurface.isValid());
}

void TestFeedbackTheme::darkVariant() {
    // Unlike a theme that is merely given a dark sheet, this variant has its own background and a
    // white handle at 38 % instead of a black one at 26 %.
    const FeedbackThemeData t = FeedbackThemeData::dark();
    QCOMPARE(t.brightness(), ZMBrightness::dark);
    QCOMPARE(t.background(), argb(0xFF616161));
    QCOMPARE(t.dragHandleColor(), argb(0x62FFFFFF));
    QCOMPARE(t.feedbackSheetColor(), argb(0xFF303030));
    QVERIFY(t.bottomSheetDescriptionStyle() == coloured(0xFFFFFFFF));
    QVERIFY(t.colorScheme() ==
            FeedbackThemeData::defaultColorScheme(ZMBrightness::dark, argb(0xFF616161)));
    // The typed text is white at 87 % on the dark sheet, not black.
    QVERIFY(t.inputTextStyle() == coloured(0xDEFFFFFF));
    QCOMPARE(t.activeModeColor(), argb(0xFF2196F3));
    QCOMPARE(t.paletteColors(), FeedbackThemeData().paletteColors());
}

void TestFeedbackTheme::lookupWithoutHolderGivesDefaults() {
    QWidget root;
    auto* child = new QWidget(&root);
    // The two lookups treat a missing holder differently: nearest() returns null, while of() falls
    // back to default data and also accepts a null widget.
    QVERIFY(FeedbackTheme::nearest(child) == nullptr);
    QVERIFY(FeedbackTheme::of(child) == FeedbackThemeData());
    QVERIFY(FeedbackTheme::of(nullptr) == FeedbackThemeData());

    // A holder without data gives the defaults too, and hides holders further up.
    FeedbackTheme::attach(&root, FeedbackThemeData::dark());
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    FeedbackTheme* empty = FeedbackTheme::attach(middle, std::nullopt);
    // The search stops at the first holder, with or without data. Going on to the root would
    // return the dark theme in the next check.
    QCOMPARE(FeedbackTheme::nearest(leaf), empty);
    QVERIFY(FeedbackTheme::of(leaf) == FeedbackThemeData());
}

// A holder serves its own host and the widgets below it, up to the next holder further down;
// siblings of the host keep what the parent gives them.
void TestFeedbackTheme::nearestHolderWins() {
    QWidget root;
    auto* middle = new QWidget(&root);
    auto* leaf = new QWidget(middle);
    auto* sibling = new QWidget(&root);

    FeedbackTheme::attach(&root, FeedbackThemeData::dark());
    QVERIFY(FeedbackTheme::of(leaf) == FeedbackThemeData::dark());
    QVERIFY(FeedbackTheme::of(&root) == FeedbackThemeData::dark());

    // The leaf existed and was looked up before this holder was attached, so the lookups below
    // also show that no earlier answer is kept.
    FeedbackTheme::attach(middle, marked(0xFF112233));
    QCOMPARE(FeedbackTheme::of(leaf).feedbackSheetColor(), argb(0xFF112233));
    QCOMPARE(FeedbackTheme::of(middle).feedbackSheetColor(), argb(0xFF112233));
    QVERIFY(FeedbackTheme::of(sibling) == FeedbackThemeData::dark());
}

void TestFeedbackTheme::replacingDataNotifies() {
    QWidget root;
    FeedbackTheme* holder = FeedbackTheme::attach(&root, FeedbackThemeData());
    // Created after the first attach, so the counts below cover only later replacements.
    QSignalSpy spy(holder, &FeedbackTheme::changed);

    // A second attach on the same host replaces the data of the one holder.
    QCOMPARE(FeedbackTheme::attach(&root, FeedbackThemeData::dark()), holder);
    QCOMPARE(spy.count(), 1);
    QVERIFY(FeedbackTheme::of(&root) == FeedbackThemeData::dark());
    // The holder is a child object of its host, which is why a search among the root's children
    // finds it. A second one here would mean that attaching had added instead of replaced.
    QCOMPARE(root.findChildren<FeedbackTheme*>().size(), 1);

    // Removes the data but not the holder, so lookups return to the defaults and listeners are
    // told once more.
    holder->setData(std::nullopt);
    QCOMPARE(spy.count(), 2);
    QVERIFY(FeedbackTheme::of(&root) == FeedbackThemeData());
}

void TestFeedbackTheme::wrapCarriesTheDataToPopups() {
    QWidget root;
    auto* inside = new QWidget(&root);
    FeedbackTheme* holder = FeedbackTheme::attach(&root, FeedbackThemeData::dark());

    // Inside the holder's subtree nothing is added.
    holder->wrap(inside);
    // The lookup still ends at the root's holder, so later changes to its data reach this widget
    // too.
    QVERIFY(FeedbackTheme::nearest(inside) == holder);
    QVERIFY(inside->findChildren<FeedbackTheme*>().isEmpty());

    // A pop-up elsewhere gets a holder of its own with the same data.
    QWidget popup;
    // The pop-up has no parent, so a lookup from it cannot reach the root; without a holder of its
    // own it would get the default theme.
    holder->wrap(&popup);
    FeedbackTheme* carried = FeedbackTheme::nearest(&popup);
    QVERIFY(carried != nullptr && carried != holder);
    QVERIFY(FeedbackTheme::of(&popup) == FeedbackThemeData::dark());
}

void TestFeedbackTheme::holderGoesWithItsHost() {
    QWidget root;
    auto* host = new QWidget(&root);
    auto* leaf = new QWidget(host);
    FeedbackTheme::attach(&root, FeedbackThemeData());
    FeedbackTheme::attach(host, FeedbackThemeData::dark());
    QVERIFY(FeedbackTheme::of(leaf) == FeedbackThemeData::dark());

    // The leaf has to leave the host first, because deleting a widget deletes its children too.
    // Its lookup now goes through the new parent and gives the root's default data instead of the
    // dark one.
    leaf->setParent(&root);
    QVERIFY(FeedbackTheme::of(leaf) == FeedbackThemeData());
    delete host;
    // Two holders existed below the root; the host's was deleted with the host and the root's own
    // is left.
    QCOMPARE(root.findChildren<FeedbackTheme*>().size(), 1);
}

// These tests create widgets, which need a QApplication, so this main has to provide one.
SKARVEL_TEST_MAIN(TestFeedbackTheme)
#include "test_feedback_theme.moc"
