/*
 * Compares the finished light and dark themes of several catalogue entries with literal expected
 * values. Colour checks are table driven: a role name in a data row picks an accessor from a
 * shared map, which reads the colour from the chosen theme variant. Other tests look at button
 * states, text, shapes, app bars and extensions directly. A small subclass of the base theme shows
 * that overriding the derivation step affects both variants, and that the themes can be read only
 * after the build step has run.
 */
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_themes/theme_extensions/zm_dialog_theme_extension.h"
#include "pkg_themes/themes/base_theme.h"
#include "pkg_themes/themes/theme_ardalo.h"
#include "pkg_themes/themes/theme_zelmor.h"
#include "pkg_themes/themes/zm_theme_catalogue.h"
#include "pkg_themes/utils/zm_lerp.h"
#include "skarvel_test_main.h"

using namespace pkg_themes;

// Qt Test stores row values as variants, so a type used with addColumn and QFETCH must be declared
// as a metatype first, and outside any namespace.
Q_DECLARE_METATYPE(pkg_themes::ZMTheme)
Q_DECLARE_METATYPE(std::optional<QRgb>)

namespace {

using ColorRole = std::function<std::optional<QColor>(const ZMThemeData&)>;

// A missing icon theme and an icon theme without a colour both come back as no colour, so a row
// that expects unset accepts either.
std::optional<QColor> iconColor(const std::optional<ZMIconThemeData>& icons) {
    return icons ? icons->color : std::nullopt;
}

// Every colour that the base theme sets, by a short name.
const std::map<QString, ColorRole>& colorRoles() {
    // Built on the first call and shared by all later rows. Each accessor returns an optional, so
    // plain colours and colours that may be absent go through one comparison in colors(). A new
    // role needs an entry here before a row can name it.
    static const std::map<QString, ColorRole> roles = {
        {"primary", [](const ZMThemeData& t) { return t.colorScheme.primary; }},
        {"onPrimary", [](const ZMThemeData& t) { return t.colorScheme.onPrimary; }},
        {"primaryContainer", [](const ZMThemeData& t) { return t.colorScheme.primaryContainer; }},
        {"onPrimaryContainer",
         [](const ZMThemeData& t) { return t.colorScheme.onPrimaryContainer; }},
        {"inversePrimary", [](const ZMThemeData& t) { return t.colorScheme.inversePrimary; }},
        {"secondary", [](const ZMThemeData& t) { return t.colorScheme.secondary; }},
        {"onSecondary", [](const ZMThemeData& t) { return t.colorScheme.onSecondary; }},
        {"secondaryContainer",
         [](const ZMThemeData& t) { return t.colorScheme.secondaryContainer; }},
        {"onSecondaryContainer",
         [](const ZMThemeData& t) { return t.colorScheme.onSecondaryContainer; }},
        {"tertiary", [](const ZMThemeData& t) { return t.colorScheme.tertiary; }},
        {"onTertiary", [](const ZMThemeData& t) { return t.colorScheme.onTertiary; }},
        {"tertiaryContainer", [](const ZMThemeData& t) { return t.colorScheme.tertiaryContainer; }},
        {"onTertiaryContainer",
         [](const ZMThemeData& t) { return t.colorScheme.onTertiaryContainer; }},
        {"surface", [](const ZMThemeData& t) { return t.colorScheme.surface; }},
        {"surfaceTint", [](const ZMThemeData& t) { return t.colorScheme.surfaceTint; }},
        {"surfaceContainer", [](const ZMThemeData& t) { return t.colorScheme.surfaceContainer; }},
        {"error", [](const ZMThemeData& t) { return t.colorScheme.error; }},
        {"appBar", [](const ZMThemeData& t) { return t.appBarTheme.backgroundColor; }},
        {"onAppBar", [](const ZMThemeData& t) { return t.appBarTheme.foregroundColor; }},
        {"appBarIcon", [](const ZMThemeData& t) { return iconColor(t.appBarTheme.iconTheme); }},
        {"appBarActionsIcon",
         [](const ZMThemeData& t) { return iconColor(t.appBarTheme.actionsIconTheme); }},
        {"fab", [](const ZMThemeData& t) { return t.floatingActionButtonTheme.backgroundColor; }},
        {"onFab", [](const ZMThemeData& t) { return t.floatingActionButtonTheme.foregroundColor; }},
        {"divider", [](const ZMThemeData& t) { return t.dividerTheme.color; }},
        {"dialog", [](const ZMThemeData& t) { return t.dialogTheme.backgroundColor; }},
        {"drawer", [](const ZMThemeData& t) { return t.drawerTheme.backgroundColor; }},
        {"snackBar", [](const ZMThemeData& t) { return t.snackBarTheme.backgroundColor; }},
        {"snackBarText",
         [](const ZMThemeData& t) {
             // The text style is itself optional, so it is tested before its colour is read;
             // without a style the role counts as unset.
             return t.snackBarTheme.contentTextStyle ? t.snackBarTheme.contentTextStyle->color
                                                     : std::nullopt;
         }},
        {"datePicker", [](const ZMThemeData& t) { return t.datePickerTheme.backgroundColor; }},
        {"datePickerToday",
         [](const ZMThemeData& t) { return t.datePickerTheme.todayForegroundColor; }},
        {"tabIndicator", [](const ZMThemeData& t) { return t.tabBarTheme.indicatorColor; }},
        {"tabLabel", [](const ZMThemeData& t) { return t.tabBarTheme.labelColor; }},
        {"tabUnselected", [](const ZMThemeData& t) { return t.tabBarTheme.unselectedLabelColor; }},
        {"popupMenu", [](const ZMThemeData& t) { return t.popupMenuTheme.color; }},
        {"popupMenuTint", [](const ZMThemeData& t) { return t.popupMenuTheme.surfaceTintColor; }},
        {"icon", [](const ZMThemeData& t) { return t.iconTheme.color; }},
        {"primaryColor", [](const ZMThemeData& t) { return t.primaryColor; }},
        {"primaryColorDark", [](const ZMThemeData& t) { return t.primaryColorDark; }},
        {"primaryColorLight", [](const ZMThemeData& t) { return t.primaryColorLight; }},
        {"highlight", [](const ZMThemeData& t) { return t.highlightColor; }},
        {"disabled", [](const ZMThemeData& t) { return t.disabledColor; }},
        {"scaffold", [](const ZMThemeData& t) { return t.scaffoldBackgroundColor; }},
        {"canvas", [](const ZMThemeData& t) { return t.canvasColor; }},
        {"card", [](const ZMThemeData& t) { return t.cardColor; }},
    };
    return roles;
}

// Hands out a reference into the catalogue's theme, so nothing is copied and the caller compares
// the object that the catalogue serves.
const ZMThemeData& variant(ZMTheme theme, bool light) {
    const ITheme& entry = ZMThemeCatalogue::instance(theme);
    return light ? entry.light() : entry.dark();
}

using Expected = std::initializer_list<std::pair<const char*, std::optional<QRgb>>>;

// Turns one table into one data row per role, named for example "Zelmor light primary", so a
// failure points at a single colour. The values must be streamed in the column order of
// colors_data(): theme, light, role, expected. The initializer list is only read during the call,
// because its backing array does not outlive the calling expression.
void addColorRows(const char* name, ZMTheme theme, bool light, Expected expected) {
    for (const auto& [role, value] : expected) {
        QTest::addRow("%s %s %s", name, light ? "light" : "dark", role)
            << theme << light << QString::fromLatin1(role) << value;
    }
}

// In a table this means that the theme must leave the colour empty. It differs from omitting the
// role, which leaves it unchecked.
constexpr std::optional<QRgb> unset = std::nullopt;

}  // namespace

// Answers with a marker highlight colour so that the test sees whether its from() ran.
class MarkedTheme final : public BaseTheme {
public:
    // The constructor is private, which rules out std::make_unique and makes this the way to get
    // an instance. build() runs after construction because a virtual call from a base constructor
    // would not reach the override of from() below. With build false the object stays without
    // themes, as themesBeforeBuildAreAnError() needs.
    static std::unique_ptr<MarkedTheme> create(bool build) {
        std::unique_ptr<MarkedTheme> t(new MarkedTheme());
        if (build) {
            t->build();
        }
        return t;
    }

    // The base derivation runs first and the marker is written over its result, so the highlight
    // is the one colour that differs from a plain base theme.
    ZMThemeData from(const ZMThemeData& base) const override {
        ZMThemeData r = BaseTheme::from(base);
        r.highlightColor = argb(0xFF123456);
        ++calls;
        return r;
    }

    // Mutable because from() is const but still has to count its runs.
    mutable int calls = 0;

private:
    // The same four colours as the plain theme in sameInputsGiveTheSameThemes(), so values known
    // from Zelmor can be expected here too.
    MarkedTheme()
        : BaseTheme(argb(0xFFED2E1C), argb(0xFF005CB2), argb(0xFF00ADF0), argb(0xFFCCF1FF)) {}
};

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name, which then runs once per row.
class TestBaseTheme : public QObject {
    Q_OBJECT

private slots:
    void colors_data();
    void colors();
    void buttonStyles_data();
    void buttonStyles();
    void textThemes();
    void iconThemeKeepsBaseProperties();
    void shapesAndTooltip();
    void appBarLayout();
    void defaultExtensions_data();
    void defaultExtensions();
    void listedButtonExtensionIsKept();
    void subclassFromTakesEffect();
    void themesBeforeBuildAreAnError();
    void sameInputsGiveTheSameThemes();
};

void TestBaseTheme::colors_data() {
    QTest::addColumn<ZMTheme>("theme");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QString>("role");
    QTest::addColumn<std::optional<QRgb>>("expected");

    const QRgb white = 0xFFFFFFFF;
    const QRgb black = 0xFF000000;
    // The primary colour's darker and lighter forms lie 29 steps of HSL lightness (out of 255) to
    // either side of it. For 0xFF005CB2 the largest channel is 178 and the smallest 0, so
    // lightness is 89; 0xFF003E78 has 60 and 0xFF007AEC has 118.
    addColorRows("Zelmor", ZMTheme::Zelmor, true,
                 {{"primary", 0xFF005CB2},
                  {"onPrimary", white},
                  {"primaryContainer", white},
                  {"onPrimaryContainer", black},
                  {"inversePrimary", 0xFF00ADF0},
                  {"secondary", 0xFF00ADF0},
                  {"onSecondary", white},
                  {"secondaryContainer", white},
                  {"onSecondaryContainer", black},
                  {"tertiary", 0xFFCCF1FF},
                  {"onTertiary", black},
                  {"tertiaryContainer", 0xFFCFCFCF},
                  {"onTertiaryContainer", black},
                  {"surface", white},
                  {"surfaceTint", white},
                  {"surfaceContainer", white},
                  {"error", 0xFFB3261E},
                  {"appBar", 0xFF005CB2},
                  {"onAppBar", white},
                  {"appBarIcon", white},
                  {"appBarActionsIcon", white},
                  {"fab", 0xFFED2E1C},
                  {"onFab", white},
                  {"divider", 0xFFB1B1B1},
                  {"dialog", white},
                  {"drawer", white},
                  {"snackBar", 0xFF005CB2},
                  {"snackBarText", white},
                  {"datePicker", white},
                  {"datePickerToday", unset},
                  {"tabIndicator", 0xFFED2E1C},
                  {"tabLabel", black},
                  {"tabUnselected", 0xFF7F7F7F},
                  {"popupMenu", white},
                  {"popupMenuTint", white},
                  {"icon", 0xFF005CB2},
                  {"primaryColor", 0xFF005CB2},
                  {"primaryColorDark", 0xFF003E78},
                  {"primaryColorLight", 0xFF007AEC},
                  {"highlight", 0xFFCFD8DC},
                  {"disabled", 0xFFDCDCDC},
                  {"scaffold", white},
                  {"canvas", white},
                  {"card", white}});
    // The dark brand colours match the light ones reduced to grey by 0.299 red + 0.587 green +
    // 0.114 blue, with the fraction cut off. For 0xFF005CB2 that is 54.0 + 20.3 = 74.3, so 74 or
    // 0x4A; for 0xFF00ADF0 it is 128.9, so 0x80. The darker and lighter primaries again lie 29
    // away: 45 is 0x2D and 103 is 0x67. Black and white mostly swap for surfaces and the text on
    // them, but fixed values such as the disabled colour stay as they are.
    addColorRows("Zelmor", ZMTheme::Zelmor, false,
                 {{"primary", 0xFF4A4A4A},
                  {"onPrimary", white},
                  {"primaryContainer", black},
                  {"onPrimaryContainer", white},
                  {"inversePrimary", 0xFF808080},
                  {"secondary", 0xFF808080},
                  {"onSecondary", white},
                  {"secondaryContainer", black},
                  {"onSecondaryContainer", white},
                  {"tertiary", 0xFFE7E7E7},
                  {"onTertiary", black},
                  {"tertiaryContainer", 0xFFCFCFCF},
                  {"onTertiaryContainer", black},
                  {"surface", black},
                  {"surfaceTint", black},
                  {"surfaceContainer", black},
                  {"error", 0xFFF2B8B5},
                  {"appBar", 0xFF4A4A4A},
                  {"onAppBar", white},
                  {"appBarIcon", white},
                  {"fab", 0xFF656565},
                  {"onFab", white},
                  {"divider", black},
                  {"dialog", 0xFF4A4A4A},
                  {"drawer", black},
                  {"snackBar", 0xFF4A4A4A},
                  {"snackBarText", white},
                  {"datePicker", 0xFF4A4A4A},
                  {"datePickerToday", white},
                  {"tabIndicator", 0xFF656565},
                  {"tabLabel", white},
                  {"tabUnselected", 0xFF7F7F7F},
                  {"popupMenu", black},
                  {"popupMenuTint", black},
                  {"icon", 0xFF4A4A4A},
                  {"primaryColor", 0xFF4A4A4A},
                  {"primaryColorDark", 0xFF2D2D2D},
                  {"primaryColorLight", 0xFF676767},
                  {"highlight", 0xFFD5D5D5},
                  {"disabled", 0xFFDCDCDC},
                  {"scaffold", black},
                  {"canvas", black},
                  {"card", black}});

    // App bars: primary and contrast unless the theme names its colours; a named background
    // is never greyed.
    addColorRows("Tansiva", ZMTheme::Tansiva, true, {{"appBar", 0xFFB01842}, {"onAppBar", white}});
    // Tansiva names no app bar colour, so the bar follows the greyed primary: 0xFFB01842 gives
    // 74.2, which is the same 0x4A as Zelmor although the light colours differ.
    addColorRows("Tansiva", ZMTheme::Tansiva, false, {{"appBar", 0xFF4A4A4A}, {"onAppBar", white}});
    addColorRows("Brokkel", ZMTheme::Brokkel, true, {{"appBar", 0xFF3949AB}, {"onAppBar", white}});
    // The light bar's text and icons take the pink that is also Ardalo's light primary, in place
    // of a contrast colour computed from the white background.
    addColorRows("Ardalo", ZMTheme::Ardalo, true,
                 {{"appBar", white}, {"onAppBar", 0xFFE4007A}, {"appBarIcon", 0xFFE4007A}});
    // The primary is greyed from 0xFFE4007A (82.1, so 0x52) while the named white bar is
    // unchanged, which shows that the two come by separate routes.
    addColorRows("Ardalo", ZMTheme::Ardalo, false,
                 {{"appBar", white}, {"onAppBar", white}, {"primary", 0xFF525252}});
    addColorRows("Mirodex", ZMTheme::Mirodex, true, {{"appBar", 0xFF005CB2}, {"onAppBar", white}});
    // The same blue as in the light row. Had it been treated as a primary it would have become
    // 0xFF4A4A4A, as it does for Zelmor.
    addColorRows("Mirodex", ZMTheme::Mirodex, false,
                 {{"appBar", 0xFF005CB2}, {"onAppBar", black}, {"appBarActionsIcon", black}});

    // The two subclasses that refine the app bar and the icons.
    addColorRows("Quendo", ZMTheme::Quendo, true,
                 {{"appBar", white},
                  {"onAppBar", 0xFF1E358C},
                  {"appBarIcon", 0xFF1E358C},
                  {"appBarActionsIcon", unset},
                  {"icon", 0xFF1E358C}});
    addColorRows("Quendo", ZMTheme::Quendo, false,
                 {{"appBar", 0xFFD8D8D8},
                  {"onAppBar", black},
                  {"appBarIcon", black},
                  {"appBarActionsIcon", unset}});
    addColorRows("Sanvir", ZMTheme::Sanvir, true,
                 {{"appBar", 0xFFF7F7F7},
                  {"onAppBar", 0xFF1A255E},
                  {"appBarIcon", 0xFF1A255E},
                  {"icon", black}});
    // The leading icon is black while the actions icon is still white: the refinement reaches the
    // first icon theme and leaves the second as the base derived it.
    addColorRows("Sanvir", ZMTheme::Sanvir, false,
                 {{"appBar", 0xFFD8D8D8},
                  {"onAppBar", black},
                  {"appBarIcon", black},
                  {"appBarActionsIcon", white},
                  {"icon", 0xFFC0C0C0}});
}

// Runs once per row of colors_data() and checks one role of one variant.
void TestBaseTheme::colors() {
    QFETCH(ZMTheme, theme);
    QFETCH(bool, light);
    QFETCH(QString, role);
    QFETCH(std::optional<QRgb>, expected);

    const auto found = colorRoles().find(role);
    // Stops on a role that the map lacks, for instance a misspelt one, before the end iterator is
    // dereferenced. The role is printed as the failure message.
    QVERIFY2(found != colorRoles().end(), qPrintable(role));
    const std::optional<QColor> actual = found->second(variant(theme, light));
    // Presence is compared first. Once this passes, a value in actual guarantees one in expected,
    // so the dereference below is valid; when both are empty the row has passed.
    QCOMPARE(actual.has_value(), expected.has_value());
    if (actual) {
        // Compared as hexadecimal text so that a failure prints readable colours. rgba() includes
        // alpha, so a wrong opacity fails too.
        QCOMPARE(QString::number(actual->rgba(), 16), QString::number(*expected, 16));
    }
}

// The p, onP and w columns are the colours that buttonStyles() expects to find in backgrounds,
// labels and overlays. The two toolkit columns depend only on light or dark, not on the theme:
// both dark rows hold the same pair, and so do the three light ones. Ardalo is the case without
// custom shapes.
void TestBaseTheme::buttonStyles_data() {
    QTest::addColumn<ZMTheme>("theme");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QRgb>("p");
    QTest::addColumn<QRgb>("onP");
    QTest::addColumn<QRgb>("w");
    QTest::addColumn<bool>("defaultShapes");
    QTest::addColumn<QRgb>("toolkitSurface");
    QTest::addColumn<QRgb>("toolkitOnSurface");

    QTest::newRow("Zelmor light") << ZMTheme::Zelmor << true << 0xFF005CB2u << 0xFFFFFFFFu
                                  << 0xFFFFFFFFu << false << 0xFFFFFBFEu << 0xFF1C1B1Fu;
    QTest::newRow("Zelmor dark") << ZMTheme::Zelmor << false << 0xFF4A4A4Au << 0xFFFFFFFFu
                                 << 0xFF000000u << false << 0xFF1C1B1Fu << 0xFFE6E1E5u;
    QTest::newRow("Ardalo light") << ZMTheme::Ardalo << true << 0xFFE4007Au << 0xFFFFFFFFu
                                  << 0xFFFFFFFFu << true << 0xFFFFFBFEu << 0xFF1C1B1Fu;
    QTest::newRow("Ardalo dark") << ZMTheme::Ardalo << false << 0xFF525252u << 0xFFFFFFFFu
                                 << 0xFF000000u << true << 0xFF1C1B1Fu << 0xFFE6E1E5u;
    QTest::newRow("Tansiva light") << ZMTheme::Tansiva << true << 0xFFB01842u << 0xFFFFFFFFu
                                   << 0xFFFFFFFFu << false << 0xFFFFFBFEu << 0xFF1C1B1Fu;
}

void TestBaseTheme::buttonStyles() {
    QFETCH(ZMTheme, theme);
    QFETCH(bool, light);
    QFETCH(QRgb, p);
    QFETCH(QRgb, onP);
    QFETCH(QRgb, w);
    QFETCH(bool, defaultShapes);
    QFETCH(QRgb, toolkitSurface);
    QFETCH(QRgb, toolkitOnSurface);

    const ZMThemeData& t = variant(theme, light);
    // Keeps the red, green and blue bits and replaces the alpha byte. 25 is 0x19 and 15 is 0x0F,
    // so an opaque white w gives 0x19FFFFFF and 0x0FFFFFFF, and p for Zelmor light gives
    // 0x19005CB2.
    const QRgb w25 = (w & 0x00FFFFFFu) | (25u << 24);
    const QRgb w15 = (w & 0x00FFFFFFu) | (15u << 24);
    const QRgb p25 = (p & 0x00FFFFFFu) | (25u << 24);
    const QRgb p15 = (p & 0x00FFFFFFu) | (15u << 24);
    const ZMWidgetStates none;

    // Elevated and filled buttons must look alike, so both go through identical checks.
    for (const ZMButtonStyle* b : {&t.elevatedButtonTheme, &t.filledButtonTheme}) {
        // Disabled is in this list on purpose: these buttons keep their full colours in that
        // state, unlike the text button further down.
        for (ZMWidgetStates s : {none, ZMWidgetStates(ZMWidgetState::pressed),
                                 ZMWidgetStates(ZMWidgetState::disabled)}) {
            QCOMPARE(b->backgroundColor->resolve(s)->rgba(), p);
            QCOMPARE(b->foregroundColor->resolve(s)->rgba(), onP);
            QCOMPARE(b->iconColor->resolve(s)->rgba(), onP);
        }
        QCOMPARE(b->overlayColor->resolve(ZMWidgetState::pressed)->rgba(), w25);
        QCOMPARE(b->overlayColor->resolve(ZMWidgetState::hovered)->rgba(), w15);
        // Only pressed has the stronger overlay. With no state at all the result is the weaker
        // colour rather than nothing, the same as for hovered.
        QCOMPARE(b->overlayColor->resolve(none)->rgba(), w15);
        QCOMPARE(*b->padding, QMarginsF());
        QCOMPARE(*b->mouseCursor, Qt::PointingHandCursor);
        // A theme with default shapes leaves the shape empty, so that the widget's own default
        // applies. The details are read only when a shape exists.
        QCOMPARE(b->shape.has_value(), !defaultShapes);
        if (b->shape) {
            QCOMPARE(b->shape->kind, ZMShapeBorder::Kind::roundedRectangle);
            QCOMPARE(b->shape->radius, 5.0);
            // The shape carries a side with a width of 2, but a fully transparent one, so no
            // border shows.
            QCOMPARE(b->shape->side.color.alpha(), 0);
            QCOMPARE(b->shape->side.width, 2.0);
            QCOMPARE(b->shape->side.strokeAlign, -1.0);
        }
    }

    const ZMButtonStyle& outlined = t.outlinedButtonTheme;
    // The outlined button tints its overlay with p, where the two above use w. Icon and border
    // take p as well.
    QCOMPARE(outlined.overlayColor->resolve(ZMWidgetState::pressed)->rgba(), p25);
    QCOMPARE(outlined.overlayColor->resolve(none)->rgba(), p15);
    QCOMPARE(outlined.iconColor->resolve(none)->rgba(), p);
    QCOMPARE(outlined.side->color.rgba(), p);
    QCOMPARE(outlined.side->width, 2.0);
    QCOMPARE(*outlined.padding, QMarginsF());
    QCOMPARE(*outlined.mouseCursor, Qt::PointingHandCursor);
    QCOMPARE(outlined.shape.has_value(), !defaultShapes);
    if (outlined.shape) {
        QCOMPARE(outlined.shape->radius, 5.0);
        // The shape draws no border of its own here; the visible one comes from the button style's
        // side, checked above.
        QCOMPARE(outlined.shape->side.style, ZMBorderStyle::none);
    }

    // The text button takes its surface and text colours from the toolkit's scheme, so they do not
    // follow the theme's primary: Zelmor light and Ardalo light expect the same pair. Its overlay
    // still uses w.
    const ZMButtonStyle& text = t.textButtonTheme;
    QCOMPARE(text.backgroundColor->resolve(none)->rgba(), toolkitSurface);
    QCOMPARE(text.foregroundColor->resolve(none)->rgba(), toolkitOnSurface);
    QCOMPARE(text.foregroundColor->resolve(ZMWidgetState::hovered)->rgba(), toolkitOnSurface);
    // The disabled text is one fixed grey in light and dark, equal to the disabled role in the
    // Zelmor colour tables.
    QCOMPARE(text.foregroundColor->resolve(ZMWidgetState::disabled)->rgba(), 0xFFDCDCDCu);
    QCOMPARE(text.iconColor->resolve(none)->rgba(), toolkitOnSurface);
    QCOMPARE(text.overlayColor->resolve(ZMWidgetState::pressed)->rgba(), w25);
    QCOMPARE(text.overlayColor->resolve(none)->rgba(), w15);
    // Holds for all rows, including the themes that do give the other buttons a rounded shape.
    QVERIFY(!text.shape);
}

void TestBaseTheme::textThemes() {
    const ZMThemeData& t = ThemeZelmor::instance().light();
    // The light scheme's toolkit text colour, the same value that the light rows of
    // buttonStyles_data() expect for text buttons.
    const QRgb onSurface = 0xFF1C1B1F;
    // Only the first element spells out std::pair. It fixes the element type, and the remaining
    // braces are converted to it. The styles are held by pointer, so none is copied.
    for (const auto& [style, size] : {std::pair{&t.textTheme.bodyLarge, 16.0},
                                      {&t.textTheme.bodyMedium, 14.0},
                                      {&t.textTheme.bodySmall, 12.0},
                                      {&t.primaryTextTheme.bodyLarge, 16.0},
                                      {&t.primaryTextTheme.bodyMedium, 14.0},
                                      {&t.primaryTextTheme.bodySmall, 12.0}}) {
        QCOMPARE(*style->fontSize, size);
        QCOMPARE(*style->fontWeight, 400);
    }
    // Titles are the same in the ordinary and the primary text theme, colour included, so one loop
    // covers both. Body text shares size and weight but not colour, which the last check of this
    // test shows.
    for (const ZMTextTheme* theme : {&t.textTheme, &t.primaryTextTheme}) {
        for (const auto& [style, size] : {std::pair{&theme->titleLarge, 18.0},
                                          {&theme->titleMedium, 14.0},
                                          {&theme->titleSmall, 12.0}}) {
            QCOMPARE(*style->fontSize, size);
            QCOMPARE(*style->fontWeight, 500);
            // Derived from the ordinary title large, line height and colour included.
            QCOMPARE(*style->height, 28.0 / 22.0);
            QCOMPARE(style->color->rgba(), onSurface);
        }
    }
    // The rest of the primary text theme keeps its own colour.
    QCOMPARE(t.primaryTextTheme.bodyMedium.color->rgba(), 0xFFFFFBFEu);
}

// The derivation has to replace the icon colour alone. Building a new icon theme from just a
// colour would leave size, optical size and opacity empty, and the dereferences below rely on
// their being set.
void TestBaseTheme::iconThemeKeepsBaseProperties() {
    const ZMIconThemeData& icons = ThemeZelmor::instance().dark().iconTheme;
    QCOMPARE(icons.color->rgba(), 0xFF4A4A4Au);
    QCOMPARE(*icons.size, 24.0);
    QCOMPARE(*icons.opticalSize, 48.0);
    QCOMPARE(*icons.opacity, 1.0);
}

// Uses Zelmor's light variant, except where the tooltip is compared across both.
void TestBaseTheme::shapesAndTooltip() {
    const ZMThemeData& t = ThemeZelmor::instance().light();
    QCOMPARE(t.drawerTheme.shape->kind, ZMShapeBorder::Kind::rectangle);
    QCOMPARE(t.drawerTheme.shape->side.style, ZMBorderStyle::none);
    QCOMPARE(t.dialogTheme.shape->kind, ZMShapeBorder::Kind::roundedRectangle);
    QCOMPARE(t.dialogTheme.shape->radius, 10.0);
    QCOMPARE(t.dialogTheme.shape->side.style, ZMBorderStyle::none);
    QCOMPARE(t.datePickerTheme.shape->radius, 10.0);
    QCOMPARE(*t.floatingActionButtonTheme.mouseCursor, Qt::PointingHandCursor);
    QCOMPARE(*t.snackBarTheme.contentTextStyle->fontSize, 12.0);

    const ZMTooltipTheme& tip = t.tooltipTheme;
    QCOMPARE(tip.decoration->color->rgba(), 0xFF009688u);
    // Uniform sides are established first, so checking the top side afterwards stands for all
    // four.
    QVERIFY(tip.decoration->border->isUniform());
    QCOMPARE(tip.decoration->border->top.color.rgba(), 0xFFCFD8DCu);
    QCOMPARE(tip.decoration->border->top.width, 1.0);
    QCOMPARE(tip.decoration->border->top.style, ZMBorderStyle::solid);
    // Square corners although the decoration is made with radius 5.
    QCOMPARE(tip.decoration->borderRadius, std::optional<double>(0.0));
    // A third of 20, about 6.67, on all four sides.
    QCOMPARE(*tip.padding, QMarginsF(20.0 / 3, 20.0 / 3, 20.0 / 3, 20.0 / 3));
    QCOMPARE(tip.textStyle->color->rgba(), 0xFFFFFFFFu);
    QCOMPARE(*tip.textStyle->fontSize, 12.0);
    // The tooltip is not greyed for the dark variant: its teal background and light border are the
    // same in both.
    QVERIFY(ThemeZelmor::instance().dark().tooltipTheme == tip);

    // Left as the standard themes have them.
    QVERIFY(t.listTileTheme == ZMListTileTheme{});
    // Equality with a default-constructed theme means that no property was set at all, so setting
    // even one in the base theme would fail here.
    QVERIFY(t.inputDecorationTheme == ZMInputDecorationTheme{});
}

void TestBaseTheme::appBarLayout() {
    const ZMAppBarTheme& bar = ThemeZelmor::instance().light().appBarTheme;
    // Comparing whole optionals separates an explicit false from a property that was never set;
    // the second would compare unequal.
    QCOMPARE(bar.centerTitle, std::optional<bool>(false));
    QCOMPARE(bar.toolbarHeight, std::optional<double>(56));

    // Quendo replaces the whole app bar theme: the height goes back to the widget default.
    const ZMAppBarTheme& quendo = ZMThemeCatalogue::instance(ZMTheme::Quendo).light().appBarTheme;
    QCOMPARE(quendo.centerTitle, std::optional<bool>(false));
    QVERIFY(!quendo.toolbarHeight);
    QVERIFY(!quendo.actionsIconTheme);

    // Sanvir only changes colours.
    const ZMAppBarTheme& sanvir = ZMThemeCatalogue::instance(ZMTheme::Sanvir).dark().appBarTheme;
    // A height of 56 here, where Quendo has none, shows that Sanvir's bar starts from the base app
    // bar theme and keeps its layout.
    QCOMPARE(sanvir.toolbarHeight, std::optional<double>(56));
    QCOMPARE(sanvir.centerTitle, std::optional<bool>(false));
}

// The expected dialog colours for both variants, tested on Zelmor, which has no extensions beyond
// the two defaults.
void TestBaseTheme::defaultExtensions_data() {
    QTest::addColumn<bool>("light");
    QTest::addColumn<QRgb>("header");
    QTest::addColumn<QRgb>("body");
    QTest::addColumn<QRgb>("footer");
    QTest::addColumn<QRgb>("onHeader");
    QTest::addColumn<QRgb>("onBody");

    QTest::newRow("light") << true << 0xFF00ADF0u << 0xFFFFFFFFu << 0xFFCFCFCFu << 0xFFFFFFFFu
                           << 0xFF000000u;
    // The dark header is not the light header made grey, which would be 0x80 as for the secondary
    // colour. It is 0x4A, the greyed primary.
    QTest::newRow("dark") << false << 0xFF4A4A4Au << 0xFF000000u << 0xFF818181u << 0xFFFFFFFFu
                          << 0xFFFFFFFFu;
}

void TestBaseTheme::defaultExtensions() {
    QFETCH(bool, light);
    QFETCH(QRgb, header);
    QFETCH(QRgb, body);
    QFETCH(QRgb, footer);
    QFETCH(QRgb, onHeader);
    QFETCH(QRgb, onBody);

    const ZMThemeData& t = variant(ZMTheme::Zelmor, light);
    // An exact count, so an extra extension or a duplicate fails even if both lookups below
    // succeed.
    QCOMPARE(t.extensions.size(), std::size_t(2));

    const auto* button = t.extension<ZMButtonThemeExtension>();
    // A lookup by type gives a pointer, and a null one must stop the test before it is
    // dereferenced.
    QVERIFY(button);
    QVERIFY(button->equals(ZMButtonThemeExtension(50.0, 50.0, 10.0, 5.0)));
    QVERIFY(!button->showIcon);

    const auto* dialog = t.extension<ZMDialogThemeExtension>();
    QVERIFY(dialog);
    // Text style and decorations stay empty by default; only the colours are filled in.
    QVERIFY(!dialog->titleTextStyle);
    QCOMPARE(dialog->headerColor->rgba(), header);
    QCOMPARE(dialog->bodyColor->rgba(), body);
    QCOMPARE(dialog->footerColor->rgba(), footer);
    QCOMPARE(dialog->onHeaderColor->rgba(), onHeader);
    QCOMPARE(dialog->onBodyColor->rgba(), onBody);
    // Computed from the light grey in both variants.
    QCOMPARE(dialog->onFooterColor->rgba(), 0xFF000000u);
    QVERIFY(!dialog->headerDecoration && !dialog->bodyDecoration && !dialog->footerDecoration);
}

void TestBaseTheme::listedButtonExtensionIsKept() {
    for (const ZMThemeData* t :
         {&ThemeArdalo::instance().light(), &ThemeArdalo::instance().dark()}) {
        const auto* button = t->extension<ZMButtonThemeExtension>();
        QVERIFY(button);
        QVERIFY(button->equals(ZMButtonThemeExtension(50.0, 37.5, 10.0, 5.0, false, false, false)));
        QVERIFY(t->extension<ZMDialogThemeExtension>());
    }
}

void TestBaseTheme::subclassFromTakesEffect() {
    const auto theme = MarkedTheme::create(true);
    // One run of from() for the light theme and one for the dark. Reading the themes afterwards
    // must not derive them again.
    QCOMPARE(theme->calls, 2);
    QCOMPARE(theme->light().highlightColor.rgba(), 0xFF123456u);
    // The dark variant shows the marker unchanged, so nothing greys the result after from()
    // returns; greying 0x123456 would have given 0x2D in all three channels.
    QCOMPARE(theme->dark().highlightColor.rgba(), 0xFF123456u);
    // The rest is the base derivation.
    QCOMPARE(theme->dark().colorScheme.primary.rgba(), 0xFF4A4A4Au);
}

// Asking for a theme too early throws instead of building it on demand or returning an empty one.
// The zero count first confirms that construction alone derives nothing.
void TestBaseTheme::themesBeforeBuildAreAnError() {
    const auto theme = MarkedTheme::create(false);
    QCOMPARE(theme->calls, 0);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, theme->light());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, theme->dark());
}

void TestBaseTheme::sameInputsGiveTheSameThemes() {
    // Zelmor is a plain base theme with its four colours.
    const auto plain =
        BaseTheme::create(argb(0xFFED2E1C), argb(0xFF005CB2), argb(0xFF00ADF0), argb(0xFFCCF1FF));
    // Compares complete themes, extensions included if the equality operator covers them, so two
    // separately built instances must agree without sharing any object.
    QVERIFY(plain->light() == ThemeZelmor::instance().light());
    QVERIFY(plain->dark() == ThemeZelmor::instance().dark());
    // Guards the two checks above: an equality operator that accepted everything would pass them
    // and fail here.
    QVERIFY(!(plain->light() == plain->dark()));
}

SKARVEL_TEST_GUILESS_MAIN(TestBaseTheme)
#include "test_base_theme.moc"
