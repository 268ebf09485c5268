/*
 * Pins down what each catalogue theme contains and how its instances are shared. Expected
 * extension records are listed as data rows, and each row is looked up by type in the light or
 * dark variant of the catalogue entry and compared by value. Separate counts catch records that
 * were added or dropped. The remaining tests tie ZMThemeModel and the individual theme classes to
 * ZMThemeCatalogue, checking order, identity of the shared instances and equality of newly created
 * ones.
 */
#include <QtTest>

#include <memory>

#include "pkg_themes/enums/zm_theme.h"
#include "pkg_themes/extensions/zm_theme_data_extension.h"
#include "pkg_themes/models/zm_theme_model.h"
#include "pkg_themes/theme_data/zm_standard_themes.h"
#include "pkg_themes/theme_extensions/zm_application_scaffold_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_campaign_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_customer_storage_used_indicator_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_desktop_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_dialog_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_drawer_menu_item_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_drawer_menu_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_form_field_theme_extension.h"
#include "pkg_themes/themes/theme_default.h"
#include "pkg_themes/themes/theme_zelmor.h"
#include "pkg_themes/themes/zm_theme_catalogue.h"
#include "pkg_themes/utils/zm_lerp.h"
#include "skarvel_test_main.h"

using namespace pkg_themes;

// Both types are used as test columns, so QVariant must know them. The extension pointer is a
// shared pointer, which keeps an expected record alive from the _data slot until its row has run.
Q_DECLARE_METATYPE(pkg_themes::ZMTheme)
Q_DECLARE_METATYPE(pkg_themes::ZMThemeExtensionPtr)

namespace {

const QColor white = argb(0xFFFFFFFF);
const QColor black = argb(0xFF000000);
const QColor black87 = argb(0xDD000000);
const QColor transparent = argb(0x00000000);

// Returns the first record whose dynamic type is exactly that of like, or null when the theme has
// none. The pointer is borrowed from the theme's list, so it is valid only while that list keeps
// the record.
const ZMThemeExtension* findSameType(const ZMThemeData& theme, const ZMThemeExtension& like) {
    for (const ZMThemeExtensionPtr& r : theme.extensions) {
        // Applied to a reference to a polymorphic object, typeid reports the dynamic type; on the
        // pointer itself it would give the same pointer type for every record.
        const ZMThemeExtension& held = *r;
        if (typeid(held) == typeid(like)) {
            return r.get();
        }
    }
    return nullptr;
}

// Sets the colour alone and leaves the other decoration fields at their defaults, so a theme
// record that set one of those differently would not be expected to match.
ZMBoxDecoration filled(QRgb color) {
    ZMBoxDecoration d;
    d.color = argb(color);
    return d;
}

// The variant becomes part of the row name, as in "Ardalo scaffold light", so a failure shows
// which of the two themes is wrong.
void addRow(const char* name, ZMTheme theme, bool light, ZMThemeExtensionPtr expected) {
    QTest::addRow("%s %s", name, light ? "light" : "dark") << theme << light << expected;
}

// Records listed for both variants.
void addShared(const char* name, ZMTheme theme,
               std::initializer_list<std::pair<const char*, ZMThemeExtensionPtr>> list) {
    // Each list entry becomes two rows that point at the same expected record. This suits records
    // whose values do not depend on brightness; those that differ between variants are added one
    // by one with addRow.
    for (const auto& [label, e] : list) {
        for (bool light : {true, false}) {
            // The temporary string behind qPrintable lives until the call ends, which is long
            // enough because QTest::addRow formats the name into its own storage.
            addRow(qPrintable(QStringLiteral("%1 %2").arg(name, label)), theme, light, e);
        }
    }
}

}  // namespace

class TestThemeCatalogue : public QObject {
    Q_OBJECT

private slots:
    void enumText_data();
    void enumText();
    void extensions_data();
    void extensions();
    void extensionCounts_data();
    void extensionCounts();
    void modelOffersZelmor();
    void modelHoldsEveryEntryInOrder();
    void defaultThemeUsesTheSeedSchemeTwice();
    void sharedInstancesAreBuiltOnce();
    void freshInstancesEqualTheSharedOnes();
};

void TestThemeCatalogue::enumText_data() {
    QTest::addColumn<ZMTheme>("theme");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // The index column fixes the numeric value of each enumerator, so inserting or reordering
    // entries in the enum fails here even if the texts still match.
    QTest::newRow("Default") << ZMTheme::Default << 0 << "ZMTheme.Default";
    QTest::newRow("Quendo") << ZMTheme::Quendo << 1 << "ZMTheme.Quendo";
    QTest::newRow("Ardalo") << ZMTheme::Ardalo << 2 << "ZMTheme.Ardalo";
    QTest::newRow("Tansiva") << ZMTheme::Tansiva << 3 << "ZMTheme.Tansiva";
    QTest::newRow("Zelmor") << ZMTheme::Zelmor << 4 << "ZMTheme.Zelmor";
    QTest::newRow("Mirodex") << ZMTheme::Mirodex << 5 << "ZMTheme.Mirodex";
    QTest::newRow("Sanvir") << ZMTheme::Sanvir << 6 << "ZMTheme.Sanvir";
    QTest::newRow("Brokkel") << ZMTheme::Brokkel << 7 << "ZMTheme.Brokkel";
}

void TestThemeCatalogue::enumText() {
    QFETCH(ZMTheme, theme);
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(ZMThemeText::toString(theme), text);
    QCOMPARE(static_cast<int>(theme), index);
    // The value list must follow the enum's numbering: position 4, for instance, has to hold
    // Zelmor.
    QCOMPARE(kZMThemeValues.at(index), theme);
}

void TestThemeCatalogue::extensions_data() {
    QTest::addColumn<ZMTheme>("theme");
    QTest::addColumn<bool>("light");
    QTest::addColumn<ZMThemeExtensionPtr>("expected");

    // One record serves as the expectation for Ardalo, Mirodex and Sanvir. Its second number is
    // the height, 37.5 instead of the 50 in the default button record further down, and the three
    // flags are explicitly false.
    const auto button =
        std::make_shared<ZMButtonThemeExtension>(50.0, 37.5, 10.0, 5.0, false, false, false);

    // The storage, campaign, desktop and form field values are the same in Ardalo's light and dark
    // variants, so five entries yield ten rows.
    addShared(
        "Ardalo", ZMTheme::Ardalo,
        {{"button", button},
         {"storage", std::make_shared<ZMCustomerStorageUsedIndicatorThemeExtension>(
                         argb(0xFFFADCEC), argb(0xFFE4007A), black)},
         {"campaign", std::make_shared<ZMCampaignThemeExtension>(
                          argb(0xFFF7F7F7), white, argb(0xFFE4007A), white, argb(0xFF707070), white,
                          black, white, argb(0xFFC0C0C0))},
         {"desktop", std::make_shared<ZMDesktopThemeExtension>(50.0, argb(0xFFF7F7F7), black87)},
         {"form field",
          std::make_shared<ZMFormFieldThemeExtension>(std::nullopt, std::nullopt,
                                                      QMarginsF(0, 5, 0, 5), filled(0xFFF6F5F5))}});
    // The scaffold, drawer and drawer item records depend on brightness, so each variant gets its
    // own expected values from here on.
    addRow(
        "Ardalo scaffold", ZMTheme::Ardalo, true,
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFF7F7F7), argb(0xFFF0F0F0)));
    addRow(
        "Ardalo scaffold", ZMTheme::Ardalo, false,
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFA9A9A9), argb(0xFFC9C9C9)));
    addRow("Ardalo drawer", ZMTheme::Ardalo, true,
           std::make_shared<ZMDrawerMenuThemeExtension>(white, white));
    addRow("Ardalo drawer", ZMTheme::Ardalo, false,
           std::make_shared<ZMDrawerMenuThemeExtension>(argb(0xFFB1B1B1), argb(0xFFD8D8D8)));
    addRow("Ardalo drawer item", ZMTheme::Ardalo, true,
           std::make_shared<ZMDrawerMenuItemThemeExtension>(white, black, white, argb(0xFFE4007A)));
    addRow("Ardalo drawer item", ZMTheme::Ardalo, false,
           std::make_shared<ZMDrawerMenuItemThemeExtension>(argb(0xFFB1B1B1), black, white,
                                                            argb(0xFFE4007A)));

    // Same layout as Ardalo: five records common to both variants, then three that differ. Only
    // the button record is the same object as before.
    addShared(
        "Mirodex", ZMTheme::Mirodex,
        {{"button", button},
         {"storage", std::make_shared<ZMCustomerStorageUsedIndicatorThemeExtension>(
                         argb(0xFFBEDCF9), argb(0xFF005CB2), argb(0xFF005CB2))},
         {"campaign", std::make_shared<ZMCampaignThemeExtension>(
                          argb(0xFFF0EFF0), white, argb(0xFF005CB2), white, argb(0xFF00ADF0), white,
                          argb(0xFF005CB2), white, argb(0xFFBEDCF9))},
         {"desktop", std::make_shared<ZMDesktopThemeExtension>(50.0, argb(0xFFCCF1FF), black87)},
         {"form field",
          std::make_shared<ZMFormFieldThemeExtension>(std::nullopt, std::nullopt,
                                                      QMarginsF(0, 5, 0, 5), filled(0xFFCCF1FF))}});
    addRow(
        "Mirodex scaffold", ZMTheme::Mirodex, true,
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFF0EFF0), argb(0xFF85BDF4)));
    addRow(
        "Mirodex scaffold", ZMTheme::Mirodex, false,
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFF30C6FF), argb(0xFF77B6F2)));
    addRow("Mirodex drawer", ZMTheme::Mirodex, true,
           std::make_shared<ZMDrawerMenuThemeExtension>(white, argb(0xFFCCF1FF)));
    addRow("Mirodex drawer", ZMTheme::Mirodex, false,
           std::make_shared<ZMDrawerMenuThemeExtension>(argb(0xFFB1B1B1), argb(0xFFD8D8D8)));
    addRow("Mirodex drawer item", ZMTheme::Mirodex, true,
           std::make_shared<ZMDrawerMenuItemThemeExtension>(white, argb(0xFF005CB2), white,
                                                            argb(0xFF00ADF0)));
    // The second colour is white in the dark variant but 0xFF005CB2 in the light one, while the
    // last two colours do not change.
    addRow("Mirodex drawer item", ZMTheme::Mirodex, false,
           std::make_shared<ZMDrawerMenuItemThemeExtension>(argb(0xFFB1B1B1), white, white,
                                                            argb(0xFF00ADF0)));

    const QColor lavender = argb(0xFFCCC9FF);
    // Sanvir's drawer and drawer item do not vary with brightness, so they belong in the shared
    // list, and only the scaffold needs a row for each variant. No form field record is listed
    // here.
    addShared(
        "Sanvir", ZMTheme::Sanvir,
        {{"button", button},
         {"storage", std::make_shared<ZMCustomerStorageUsedIndicatorThemeExtension>(
                         lavender, argb(0xFF7171B4), argb(0xFF1A255E))},
         {"campaign", std::make_shared<ZMCampaignThemeExtension>(
                          transparent, transparent, argb(0xFF1A255E), lavender, argb(0xFF7171B4),
                          lavender, argb(0xFF1A255E), lavender, argb(0xFF9E9CE3))},
         {"desktop", std::make_shared<ZMDesktopThemeExtension>(50.0, transparent, black87)},
         {"drawer", std::make_shared<ZMDrawerMenuThemeExtension>(argb(0xFF1A255E))},
         {"drawer item", std::make_shared<ZMDrawerMenuItemThemeExtension>(
                             argb(0xFF1A255E), argb(0xFFE9EAEE), argb(0xFF9E9CE3), white)}});
    addRow(
        "Sanvir scaffold", ZMTheme::Sanvir, true,
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFF7F7F7), argb(0xFFF0F0F0)));
    addRow(
        "Sanvir scaffold", ZMTheme::Sanvir, false,
        std::make_shared<ZMApplicationScaffoldThemeExtension>(argb(0xFFA9A9A9), argb(0xFFC9C9C9)));

    // The entries without lists of their own get the base theme's default button record.
    for (ZMTheme theme : {ZMTheme::Quendo, ZMTheme::Tansiva, ZMTheme::Zelmor, ZMTheme::Brokkel}) {
        for (bool light : {true, false}) {
            // The flags are left to the constructor's defaults here, unlike in the shared button
            // record above. Row names come out as "Quendo default button light" and so on.
            addRow(qPrintable(ZMThemeText::name(theme) + QStringLiteral(" default button")), theme,
                   light, std::make_shared<ZMButtonThemeExtension>(50.0, 50.0, 10.0, 5.0));
        }
    }
}

void TestThemeCatalogue::extensions() {
    QFETCH(ZMTheme, theme);
    QFETCH(bool, light);
    QFETCH(ZMThemeExtensionPtr, expected);

    // Holding references avoids copying the theme, and the record found below points into the list
    // of this shared instance.
    const ITheme& entry = ZMThemeCatalogue::instance(theme);
    const ZMThemeData& t = light ? entry.light() : entry.dark();
    const ZMThemeExtension* actual = findSameType(t, *expected);
    // A missing record has to stop the test here, because the next line dereferences the pointer.
    QVERIFY(actual);
    QVERIFY(actual->equals(*expected));
}

void TestThemeCatalogue::extensionCounts_data() {
    QTest::addColumn<ZMTheme>("theme");
    QTest::addColumn<int>("count");

    // One number covers both variants, so light and dark must hold equally many records. Ardalo
    // has nine although eight types have value rows above: the count also covers records that are
    // not compared by value.
    QTest::newRow("Default") << ZMTheme::Default << 0;
    QTest::newRow("Quendo") << ZMTheme::Quendo << 2;
    QTest::newRow("Ardalo") << ZMTheme::Ardalo << 9;
    QTest::newRow("Tansiva") << ZMTheme::Tansiva << 2;
    QTest::newRow("Zelmor") << ZMTheme::Zelmor << 2;
    QTest::newRow("Mirodex") << ZMTheme::Mirodex << 9;
    QTest::newRow("Sanvir") << ZMTheme::Sanvir << 8;
    QTest::newRow("Brokkel") << ZMTheme::Brokkel << 2;
}

void TestThemeCatalogue::extensionCounts() {
    QFETCH(ZMTheme, theme);
    QFETCH(int, count);
    const ITheme& entry = ZMThemeCatalogue::instance(theme);
    // QCOMPARE needs both sides to have the same type, hence the cast from the container's size
    // type to int.
    QCOMPARE(static_cast<int>(entry.light().extensions.size()), count);
    QCOMPARE(static_cast<int>(entry.dark().extensions.size()), count);
}

void TestThemeCatalogue::modelOffersZelmor() {
    const ZMThemeModel model;
    // A model built without arguments must start on Zelmor, and light() and dark() then return
    // that entry's themes.
    QCOMPARE(model.current(), ZMTheme::Zelmor);

    const ZMThemeData& light = model.light();
    QVERIFY(light == ThemeZelmor::instance().light());
    QVERIFY(ZMThemeDataExtension::isLight(light));
    // The literals end in u because QRgb is an unsigned int and QCOMPARE does not mix signed and
    // unsigned arguments.
    QCOMPARE(light.colorScheme.primary.rgba(), 0xFF005CB2u);
    QCOMPARE(light.appBarTheme.backgroundColor->rgba(), 0xFF005CB2u);
    QCOMPARE(light.floatingActionButtonTheme.backgroundColor->rgba(), 0xFFED2E1Cu);

    const ZMThemeData& dark = model.dark();
    QVERIFY(dark == ThemeZelmor::instance().dark());
    QVERIFY(!ZMThemeDataExtension::isLight(dark));
    // The dark variant has its own grey primary, not the blue one of the light theme, so the two
    // schemes cannot be exchanged unnoticed.
    QCOMPARE(dark.colorScheme.primary.rgba(), 0xFF4A4A4Au);
    QCOMPARE(dark.colorScheme.surface.rgba(), 0xFF000000u);
}

void TestThemeCatalogue::modelHoldsEveryEntryInOrder() {
    const ZMThemeModel model;
    // Comparing the sizes first keeps the iterator below from running past the end of the model's
    // themes.
    QCOMPARE(model.themes().size(), kZMThemeValues.size());
    auto it = model.themes().begin();
    for (ZMTheme theme : kZMThemeValues) {
        // The iterator advances in step with kZMThemeValues, so this checks the order as well as
        // the presence of each entry.
        QCOMPARE(it->first, theme);
        const ITheme& entry = ZMThemeCatalogue::instance(theme);
        QVERIFY(it->second.light == entry.light());
        QVERIFY(it->second.dark == entry.dark());
        ++it;
    }
}

void TestThemeCatalogue::defaultThemeUsesTheSeedSchemeTwice() {
    const ThemeDefault& theme = ThemeDefault::instance();
    const ZMColorScheme seeded =
        ZMStandardThemes::colorSchemeFromSeed(argb(0xFF2196F3), ZMBrightness::light);
    QVERIFY(theme.light().colorScheme == seeded);
    // The dark variant also carries the scheme built for light brightness, which is why isLight is
    // expected to be true for it on the next line. Passing ZMBrightness::dark for this theme would
    // break both checks.
    QVERIFY(theme.dark().colorScheme == seeded);
    QVERIFY(ZMThemeDataExtension::isLight(theme.dark()));
    // Only the scheme is replaced: the dark theme's other parts stay dark.
    QVERIFY(theme.dark().textTheme == ZMStandardThemes::dark().textTheme);
    QVERIFY(theme.light().extensions.empty());
}

void TestThemeCatalogue::sharedInstancesAreBuiltOnce() {
    for (ZMTheme theme : kZMThemeValues) {
        // Addresses are compared, not values: two calls for one theme must reach the same object.
        QCOMPARE(&ZMThemeCatalogue::instance(theme), &ZMThemeCatalogue::instance(theme));
    }
    // The catalogue and the theme class must hand out one and the same object. The cast gives both
    // sides the same pointer type and adjusts the address to the base class if the layout requires
    // it.
    QCOMPARE(&ZMThemeCatalogue::instance(ZMTheme::Zelmor),
             static_cast<const ITheme*>(&ThemeZelmor::instance()));
    // Two models copy their themes from the same instances: the records are shared.
    const ZMThemeModel first;
    const ZMThemeModel second;
    // Reading the first record needs a non-empty list; both models start on Zelmor, whose expected
    // count is two.
    QCOMPARE(first.light().extensions.begin()->get(), second.light().extensions.begin()->get());
}

void TestThemeCatalogue::freshInstancesEqualTheSharedOnes() {
    for (ZMTheme theme : kZMThemeValues) {
        // The new theme is owned by this loop pass and destroyed at its end, while the shared one
        // stays in place.
        const std::unique_ptr<ITheme> fresh = ZMThemeCatalogue::create(theme);
        const ITheme& shared = ZMThemeCatalogue::instance(theme);
        // Without this check, an implementation that returned the shared object would make the
        // equality tests below trivially true.
        QVERIFY(fresh.get() != &shared);
        // The message names the theme because the loop has no data rows that would identify it.
        QVERIFY2(fresh->light() == shared.light(), qPrintable(ZMThemeText::name(theme)));
        QVERIFY2(fresh->dark() == shared.dark(), qPrintable(ZMThemeText::name(theme)));
    }
}

SKARVEL_TEST_GUILESS_MAIN(TestThemeCatalogue)
#include "test_theme_catalogue.moc"
