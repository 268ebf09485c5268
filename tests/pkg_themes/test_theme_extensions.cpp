/*
 * Tests how theme extension records blend, copy and compare, and how a theme stores them. Most
 * tests build two records, call lerp on one with the other and a position t, then cast the result
 * back to the concrete type to read its fields. The rules differ by field: flags come from the
 * target, numbers treat unset as zero, and colours fade through alpha. The last tests cover the
 * list that holds at most one record for each type, and its lookup through ZMThemeData.
 */
#include <QtTest>

#include <memory>

#include "pkg_themes/theme_data/zm_theme_data.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_campaign_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_desktop_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_dialog_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_drawer_menu_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_form_field_theme_extension.h"
#include "skarvel_test_main.h"

using namespace pkg_themes;

namespace {

// Keeps an unset colour distinct from a transparent one, and compares set colours as 8-bit ARGB,
// so differences in QColor's finer internal precision do not matter.
std::optional<QRgb> rgbaOf(const std::optional<QColor>& c) {
    return c ? std::optional<QRgb>(c->rgba()) : std::nullopt;
}

}  // namespace

class TestThemeExtensions : public QObject {
    Q_OBJECT

private slots:
    void buttonFlagsComeFromOther_data();
    void buttonFlagsComeFromOther();
    void lerpWithAnotherTypeReturnsTheReceiver();
    void unsetColoursFadeInFromTransparent_data();
    void unsetColoursFadeInFromTransparent();
    void setColoursInterpolateChannelWise();
    void doublesCountUnsetAsZero_data();
    void doublesCountUnsetAsZero();
    void desktopWidthIsAPlainNumber();
    void formFieldInsetsAndDecorationGrowFromNothing();
    void copyWithChangesOnlyTheEditedFields();
    void listKeepsOneRecordPerType();
    void listEqualityIsByValue();
    void themeLooksExtensionsUpByExactType();
};

void TestThemeExtensions::buttonFlagsComeFromOther_data() {
    QTest::addColumn<bool>("from");
    QTest::addColumn<bool>("to");
    QTest::addColumn<double>("t");

    // The rows at t = 0 matter most: even there the flag is already the target's, whereas a number
    // would still be the receiver's.
    QTest::newRow("false to true at 0") << false << true << 0.0;
    QTest::newRow("false to true at 0.4") << false << true << 0.4;
    QTest::newRow("true to false at 0") << true << false << 0.0;
    QTest::newRow("true to false at 1") << true << false << 1.0;
}

void TestThemeExtensions::buttonFlagsComeFromOther() {
    QFETCH(bool, from);
    QFETCH(bool, to);
    QFETCH(double, t);

    const auto a =
        std::make_shared<ZMButtonThemeExtension>(50.0, 50.0, 10.0, 5.0, from, from, from);
    const ZMButtonThemeExtension b(50.0, 37.5, 10.0, 5.0, to, to, to);
    // lerp returns a pointer to the base type. The cast yields null if the result has another
    // type, which the check below catches before the fields are read.
    const auto r = std::dynamic_pointer_cast<const ZMButtonThemeExtension>(a->lerp(b, t));
    QVERIFY(r);
    QCOMPARE(r->upperCase, std::optional<bool>(to));
    QCOMPARE(r->showLabel, std::optional<bool>(to));
    QCOMPARE(r->showIcon, std::optional<bool>(to));
    // Unlike the flags, the height moves with t: at 0.4 it is 50 - 12.5 * 0.4 = 45.
    QCOMPARE(*r->height, 50.0 + (37.5 - 50.0) * t);
}

void TestThemeExtensions::lerpWithAnotherTypeReturnsTheReceiver() {
    const auto shared = std::make_shared<ZMButtonThemeExtension>(1.0, 2.0, 3.0, 4.0);
    const ZMDrawerMenuThemeExtension other{QColor(Qt::red)};

    // Raw pointers are compared to show that the receiver itself comes back, not an equal copy.
    QCOMPARE(shared->lerp(other, 0.5).get(), shared.get());

    // A record that is not shared answers with an equal copy.
    const ZMButtonThemeExtension local(1.0, 2.0, 3.0, 4.0);
    // A record on the stack cannot be handed out through an owning shared pointer, which would try
    // to delete it, so a separate object is needed.
    const ZMThemeExtensionPtr copy = local.lerp(other, 0.5);
    QVERIFY(copy.get() != &local);
    QVERIFY(copy->equals(local));
}

void TestThemeExtensions::unsetColoursFadeInFromTransparent_data() {
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("fadeIn");
    QTest::addColumn<int>("fadeOut");

    QTest::newRow("start") << 0.0 << 0 << 255;
    // Half of 255 is 127.5, which rounds up to 128 in both directions.
    QTest::newRow("middle") << 0.5 << 128 << 128;
    QTest::newRow("end") << 1.0 << 255 << 0;
}

void TestThemeExtensions::unsetColoursFadeInFromTransparent() {
    QFETCH(double, t);
    QFETCH(int, fadeIn);
    QFETCH(int, fadeOut);

    // All nine colours are unset here and all nine are set in the other record, so each field of
    // the class takes part in the fade.
    const ZMCampaignThemeExtension unset;
    const QColor c = QColor::fromRgba(0xFFE4007A);
    const ZMCampaignThemeExtension set(c, c, c, c, c, c, c, c, c);

    const auto r = std::dynamic_pointer_cast<const ZMCampaignThemeExtension>(unset.lerp(set, t));
    QVERIFY(r);
    for (const auto& field :
         {r->backgroundColor, r->cardColor, r->headerColor, r->onHeaderColor, r->accentColor,
          r->onAccentColor, r->buttonColor, r->onButtonColor, r->borderColor}) {
        QVERIFY(field);
        QCOMPARE(field->alpha(), fadeIn);
        // rgb() ignores alpha, so this shows that the hue is right from the start and does not
        // come up from black while the colour fades in.
        QCOMPARE(field->rgb(), c.rgb());
    }

    // Fading out is the mirror image; both unset stays unset.
    const auto out = std::dynamic_pointer_cast<const ZMCampaignThemeExtension>(set.lerp(unset, t));
    QCOMPARE(out->headerColor->alpha(), fadeOut);
    QCOMPARE(out->headerColor->rgb(), c.rgb());
    const auto none =
        std::dynamic_pointer_cast<const ZMCampaignThemeExtension>(unset.lerp(unset, t));
    // With nothing on either side there is no colour to fade, so the result stays unset instead of
    // becoming transparent.
    QVERIFY(!none->headerColor);
}

void TestThemeExtensions::setColoursInterpolateChannelWise() {
    const ZMDrawerMenuThemeExtension black(QColor::fromRgba(0xFF000000),
                                           QColor::fromRgba(0x00000000));
    const ZMDrawerMenuThemeExtension white(QColor::fromRgba(0xFFFFFFFF),
                                           QColor::fromRgba(0xFF0080FF));
    const auto r =
        std::dynamic_pointer_cast<const ZMDrawerMenuThemeExtension>(black.lerp(white, 0.5));
    // Channels are truncated: 127.5 becomes 127.
    QCOMPARE(rgbaOf(r->backgroundColor), std::optional<QRgb>(0xFF7F7F7F));
    // Alpha is blended like the other channels: halfway from 0x00000000 to 0xFF0080FF gives alpha
    // 127, red 0, green 64 and blue 127. Because both ends are set, the start colour counts as
    // transparent black and does not borrow the target's colour.
    QCOMPARE(rgbaOf(r->headerColor), std::optional<QRgb>(0x7F00407F));
}

void TestThemeExtensions::doublesCountUnsetAsZero_data() {
    QTest::addColumn<std::optional<double>>("from");
    QTest::addColumn<std::optional<double>>("to");
    QTest::addColumn<std::optional<double>>("expected");

    QTest::newRow("both set") << std::optional<double>(10) << std::optional<double>(20)
                              << std::optional<double>(15);
    // An unset start counts as 0, so halfway to 10 is 5.
    QTest::newRow("from unset") << std::optional<double>() << std::optional<double>(10)
                                << std::optional<double>(5);
    QTest::newRow("to unset") << std::optional<double>(10) << std::optional<double>()
                              << std::optional<double>(5);
    // Two unset values must not turn into 0, since that would override whatever default applies to
    // an unset field.
    QTest::newRow("both unset") << std::optional<double>() << std::optional<double>()
                                << std::optional<double>();
}

void TestThemeExtensions::doublesCountUnsetAsZero() {
    QFETCH(std::optional<double>, from);
    QFETCH(std::optional<double>, to);
    QFETCH(std::optional<double>, expected);

    // The empty braces leave the first three fields unset, so only spacing, the fourth argument,
    // is under test.
    const ZMButtonThemeExtension a({}, {}, {}, from);
    const ZMButtonThemeExtension b({}, {}, {}, to);
    const auto r = std::dynamic_pointer_cast<const ZMButtonThemeExtension>(a.lerp(b, 0.5));
    QCOMPARE(r->spacing, expected);
}

void TestThemeExtensions::desktopWidthIsAPlainNumber() {
    const ZMDesktopThemeExtension a(50.0);
    const ZMDesktopThemeExtension b(100.0, QColor::fromRgba(0xDD000000));
    const auto r = std::dynamic_pointer_cast<const ZMDesktopThemeExtension>(a.lerp(b, 0.25));
    // The width is a plain double and not an optional, so no unset case arises: 50 + 50 * 0.25 =
    // 62.5.
    QCOMPARE(r->navigationWidth, 62.5);
    QCOMPARE(r->navigationColor->alpha(), 55);  // round(221 * 0.25)
}

void TestThemeExtensions::formFieldInsetsAndDecorationGrowFromNothing() {
    ZMBoxDecoration box;
    box.color = QColor::fromRgba(0xFFCCF1FF);
    const ZMFormFieldThemeExtension a;
    const ZMFormFieldThemeExtension b({}, {}, QMarginsF(0, 5, 0, 5), box);

    const auto r = std::dynamic_pointer_cast<const ZMFormFieldThemeExtension>(a.lerp(b, 0.5));
    // The label fields are unset in both records and must stay so, even though the field padding
    // and decoration next to them are blended.
    QVERIFY(!r->labelPadding);
    QVERIFY(!r->labelDecoration);
    // Unset insets count as zero on each side, so the 5 at top and bottom is halved and left and
    // right remain 0.
    QCOMPARE(*r->fieldPadding, QMarginsF(0, 2.5, 0, 2.5));
    // The colour inside the decoration follows the fade rule for unset colours: 127.5 rounds to
    // 128 and the colour channels are kept.
    QCOMPARE(r->fieldDecoration->color->alpha(), 128);
    QCOMPARE(r->fieldDecoration->color->rgb(), box.color->rgb());
}

void TestThemeExtensions::copyWithChangesOnlyTheEditedFields() {
    const auto original =
        std::make_shared<ZMButtonThemeExtension>(50.0, 37.5, 10.0, 5.0, false, false, false);
    // The callback edits a new record in place. Fields it does not touch keep the original's
    // values, and the checks on the original below show that it is not modified.
    const auto copy = original->copyWith([](ZMButtonThemeExtension& e) {
        e.spacing = 15.0;
        e.showIcon = true;
    });
    QCOMPARE(copy->spacing, std::optional<double>(15.0));
    QCOMPARE(copy->showIcon, std::optional<bool>(true));
    QCOMPARE(copy->height, std::optional<double>(37.5));
    QCOMPARE(original->spacing, std::optional<double>(5.0));
    QCOMPARE(original->showIcon, std::optional<bool>(false));
    QVERIFY(!copy->equals(*original));
}

void TestThemeExtensions::listKeepsOneRecordPerType() {
    const auto first = std::make_shared<ZMButtonThemeExtension>(1.0);
    const auto drawer = std::make_shared<ZMDrawerMenuThemeExtension>(QColor(Qt::red));
    const auto second = std::make_shared<ZMButtonThemeExtension>(2.0);

    // The null entry is dropped, so three arguments leave two records.
    ZMThemeExtensions list{first, drawer, nullptr};
    QCOMPARE(list.size(), std::size_t(2));
    // The list already holds a button record, so adding another replaces it and the size stays at
    // two.
    list.add(second);
    QCOMPARE(list.size(), std::size_t(2));
    // find returns the held object itself and not a copy, which is why its address can be
    // compared.
    QCOMPARE(list.find<ZMButtonThemeExtension>(), second.get());
    // The replacement keeps the place of the replaced record.
    QCOMPARE(list.begin()->get(), second.get());
    QVERIFY(!list.contains<ZMDialogThemeExtension>());
}

void TestThemeExtensions::listEqualityIsByValue() {
    const ZMThemeExtensions a{std::make_shared<ZMButtonThemeExtension>(1.0),
                              std::make_shared<ZMDrawerMenuThemeExtension>(QColor(Qt::red))};
    const ZMThemeExtensions sameOtherOrder{
        std::make_shared<ZMDrawerMenuThemeExtension>(QColor(Qt::red)),
        std::make_shared<ZMButtonThemeExtension>(1.0)};
    const ZMThemeExtensions differentValue{
        std::make_shared<ZMButtonThemeExtension>(2.0),
        std::make_shared<ZMDrawerMenuThemeExtension>(QColor(Qt::red))};
    const ZMThemeExtensions fewer{std::make_shared<ZMButtonThemeExtension>(1.0)};

    // Order does not count, and the records are separate objects, so equality has to match them by
    // type and compare their values.
    QVERIFY(a == sameOtherOrder);
    QVERIFY(!(a == differentValue));
    // The single record in fewer also occurs in a, so looking up one list's records in the other
    // is not enough: the sizes must agree as well.
    QVERIFY(!(a == fewer));
}

void TestThemeExtensions::themeLooksExtensionsUpByExactType() {
    ZMThemeData theme;
    theme.extensions.add(std::make_shared<ZMButtonThemeExtension>(1.0));
    QVERIFY(theme.extension<ZMButtonThemeExtension>());
    QVERIFY(!theme.extension<ZMDialogThemeExtension>());

    // The new button record sets just the three flags, to show that it takes the old one's place
    // without being merged with it field by field.
    const ZMThemeData replaced = theme.copyWithExtensions({std::make_shared<ZMButtonThemeExtension>(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, true, true)});
    QCOMPARE(replaced.extension<ZMButtonThemeExtension>()->showIcon, std::optional<bool>(true));
    // Had the records been merged, the minimum width of 1.0 would have survived here.
    QVERIFY(!replaced.extension<ZMButtonThemeExtension>()->minWidth);
    // The source theme still has its own record, so the copy did not change the list it came from.
    QCOMPARE(theme.extension<ZMButtonThemeExtension>()->minWidth, std::optional<double>(1.0));
}

SKARVEL_TEST_GUILESS_MAIN(TestThemeExtensions)
#include "test_theme_extensions.moc"
