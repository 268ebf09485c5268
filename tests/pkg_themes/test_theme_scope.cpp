/*
 * Checks which theme a widget gets and what applying a theme does to a widget's palette, font and
 * style sheet. Lookup goes from the widget up through its parents to the nearest override, then to
 * the application theme, and to light Zelmor when none was set. The scope is a single shared
 * object and no cleanup resets it, so an application theme set in one test is still there in the
 * next. Signal counts are therefore taken with a spy created right before the calls being counted.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_themes/themes/theme_ardalo.h"
#include "pkg_themes/themes/theme_zelmor.h"
#include "skarvel_test_main.h"

using namespace pkg_themes;

// The palette test has columns of these enum types, and QtTest needs a metatype for a column's
// type to store and fetch its values.
Q_DECLARE_METATYPE(QPalette::ColorGroup)
Q_DECLARE_METATYPE(QPalette::ColorRole)

namespace {

// A theme that differs from every catalogue theme in a colour the test reads.
ZMThemeData marked(QRgb primary) {
    ZMThemeData t = ThemeZelmor::instance().light();
    // Only the colour scheme's primary is changed; the other fields keep Zelmor's light values.
    // Compare marked themes through primaryOf, not through fields that repeat the primary colour
    // elsewhere.
    t.colorScheme.primary = QColor::fromRgba(primary);
    return t;
}

QRgb primaryOf(const QWidget* w) {
    return ZMThemeScope::of(w).colorScheme.primary.rgba();
}

}  // namespace

class TestThemeScope : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing has set a theme yet.
    void fallsBackToLightZelmor();
    // QtTest runs the slots in the order they are declared, so a test that sets the application
    // theme must stay below the fallback test.
    void applicationThemeApplies();
    void nearestOverrideWins();
    void overrideGoesWithItsHost();
    void clearOverride();
    void palette_data();
    void palette();
    void fontAndToolTipSheet();
    void sheetKeepsOwnRulesAndOneThemeSection();
};

void TestThemeScope::fallsBackToLightZelmor() {
    QWidget w;
    QVERIFY(ZMThemeScope::of(&w) == ThemeZelmor::instance().light());
    QVERIFY(ZMThemeScope::of(nullptr) == ThemeZelmor::instance().light());
}

void TestThemeScope::applicationThemeApplies() {
    QSignalSpy changed(&ZMThemeScope::instance(), &ZMThemeScope::themeChanged);
    QWidget w;
    ZMThemeScope::instance().setApplicationTheme(ThemeZelmor::instance().dark());
    QCOMPARE(changed.count(), 1);
    QVERIFY(ZMThemeScope::of(&w) == ThemeZelmor::instance().dark());
    QVERIFY(ZMThemeScope::of(nullptr) == ThemeZelmor::instance().dark());
}

void TestThemeScope::nearestOverrideWins() {
    ZMThemeScope::instance().setApplicationTheme(marked(0xFF000001));
    QWidget root;
    auto* bar = new QWidget(&root);
    auto* action = new QWidget(bar);
    auto* inner = new QWidget(action);
    auto* sibling = new QWidget(&root);

    QSignalSpy changed(&ZMThemeScope::instance(), &ZMThemeScope::themeChanged);
    ZMThemeScope::setOverride(bar, marked(0xFF000002));
    ZMThemeScope::setOverride(action, marked(0xFF000003));
    // Each override set on a widget sends the shared themeChanged signal once, the same signal as
    // for the application theme.
    QCOMPARE(changed.count(), 2);

    QCOMPARE(primaryOf(&root), 0xFF000001u);
    QCOMPARE(primaryOf(sibling), 0xFF000001u);
    QCOMPARE(primaryOf(bar), 0xFF000002u);
    QCOMPARE(primaryOf(action), 0xFF000003u);
    // inner has no override of its own and finds the one on action, its parent, before the one on
    // bar further up.
    QCOMPARE(primaryOf(inner), 0xFF000003u);

    // Replacing an override takes effect at once.
    ZMThemeScope::setOverride(bar, marked(0xFF000004));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(primaryOf(bar), 0xFF000004u);
    // The new override on bar does not reach inner, because the one on action still lies between
    // them.
    QCOMPARE(primaryOf(inner), 0xFF000003u);
}

void TestThemeScope::overrideGoesWithItsHost() {
    QWidget root;
    auto* host = new QWidget(&root);
    auto* child = new QWidget(host);
    ZMThemeScope::setOverride(host, marked(0xFF000005));
    QCOMPARE(primaryOf(child), 0xFF000005u);
    QVERIFY(ZMThemeScope::hasOverride(host));

    // The pointer is kept only as an address to ask about. After the delete it must not be
    // dereferenced, neither here nor in the lookup.
    const QWidget* gone = host;
    delete host;
    QVERIFY(!ZMThemeScope::hasOverride(gone));

    // A widget that takes the place of the old one starts without an override.
    auto* next = new QWidget(&root);
    // The new widget may be given the address of the deleted one. An entry left behind under that
    // address would then hand it a theme that nobody set on it.
    QVERIFY(!ZMThemeScope::hasOverride(next));
    QCOMPARE(primaryOf(next), primaryOf(&root));
}

void TestThemeScope::clearOverride() {
    QWidget host;
    ZMThemeScope::setOverride(&host, marked(0xFF000006));
    // The spy starts after setOverride, so that the signal from setting the override is not
    // counted.
    QSignalSpy changed(&ZMThemeScope::instance(), &ZMThemeScope::themeChanged);

    ZMThemeScope::clearOverride(&host);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!ZMThemeScope::hasOverride(&host));
    QVERIFY(ZMThemeScope::of(&host) == ZMThemeScope::instance().applicationTheme());

    // Nothing to clear: no signal.
    ZMThemeScope::clearOverride(&host);
    // Null is accepted and, like a widget without an override, changes nothing and sends no
    // signal.
    ZMThemeScope::clearOverride(nullptr);
    QCOMPARE(changed.count(), 1);
}

void TestThemeScope::palette_data() {
    QTest::addColumn<bool>("light");
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QRgb>("expected");

    const auto row = [](const char* name, bool light, QPalette::ColorGroup group,
                        QPalette::ColorRole role, QRgb expected) {
        // The theme goes into the row name as well, since names such as "window" occur for both
        // themes and a failure has to tell them apart.
        QTest::addRow("%s %s", light ? "light" : "dark", name)
            << light << group << role << expected;
    };
    const QPalette::ColorGroup active = QPalette::Active;
    row("window", true, active, QPalette::Window, 0xFFFFFFFF);
    row("window text", true, active, QPalette::WindowText, 0xFF1C1B1F);
    row("base", true, active, QPalette::Base, 0xFFFFFFFF);
    row("text", true, active, QPalette::Text, 0xFF1C1B1F);
    row("button", true, active, QPalette::Button, 0xFFFFFFFF);
    row("button text", true, active, QPalette::ButtonText, 0xFF1C1B1F);
    row("highlight", true, active, QPalette::Highlight, 0xFF005CB2);
    row("highlighted text", true, active, QPalette::HighlightedText, 0xFFFFFFFF);
    row("tooltip base", true, active, QPalette::ToolTipBase, 0xFF009688);
    row("tooltip text", true, active, QPalette::ToolTipText, 0xFFFFFFFF);
    row("placeholder", true, active, QPalette::PlaceholderText, 0xFF49454F);
    // The highlight is the same as in the active group, so a selection keeps its colour when its
    // window loses the focus.
    row("inactive highlight", true, QPalette::Inactive, QPalette::Highlight, 0xFF005CB2);
    row("disabled text", true, QPalette::Disabled, QPalette::Text, 0xFFDCDCDC);
    row("disabled window text", true, QPalette::Disabled, QPalette::WindowText, 0xFFDCDCDC);
    row("disabled button text", true, QPalette::Disabled, QPalette::ButtonText, 0xFFDCDCDC);
    row("window", false, active, QPalette::Window, 0xFF000000);
    row("window text", false, active, QPalette::WindowText, 0xFFE6E1E5);
    row("highlight", false, active, QPalette::Highlight, 0xFF4A4A4A);
    row("highlighted text", false, active, QPalette::HighlightedText, 0xFFFFFFFF);
    row("tooltip base", false, active, QPalette::ToolTipBase, 0xFF009688);
}

void TestThemeScope::palette() {
    QFETCH(bool, light);
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QRgb, expected);

    QWidget w;
    const ThemeZelmor& zelmor = ThemeZelmor::instance();
    ZMThemeScope::applyToWidget(&w, light ? zelmor.light() : zelmor.dark());
    // Compared as hexadecimal text, so that a failure prints colours such as ff005cb2 rather than
    // long decimal numbers.
    QCOMPARE(QString::number(w.palette().color(group, role).rgba(), 16),
             QString::number(expected, 16));
}

void TestThemeScope::fontAndToolTipSheet() {
    QWidget w;
    auto* label = new QLabel(&w);
    ZMThemeScope::applyToWidget(&w, ThemeZelmor::instance().light());
    // pixelSize() is -1 for a font sized in points, so this also requires the theme size to be set
    // in pixels.
    QCOMPARE(w.font().pixelSize(), 14);
    // Children inherit what the root was given.
    QCOMPARE(label->font().pixelSize(), 14);
    QCOMPARE(label->palette().color(QPalette::WindowText).rgba(), 0xFF1C1B1Fu);

    const QString sheet = w.styleSheet();
    QVERIFY(sheet.contains(QStringLiteral("QToolTip {")));
    // The sheet is matched as text: lower-case colour names, spacing and semicolons are part of
    // what is expected, while the order of the properties is left open.
    QVERIFY(sheet.contains(QStringLiteral("background-color: #009688;")));
    QVERIFY(sheet.contains(QStringLiteral("border: 1px solid #cfd8dc;")));
    QVERIFY(sheet.contains(QStringLiteral("padding: 7px 7px 7px 7px;")));
    QVERIFY(sheet.contains(QStringLiteral("color: #ffffff;")));
    QVERIFY(sheet.contains(QStringLiteral("font-size: 12px;")));
    QVERIFY(sheet.contains(QStringLiteral("border-radius: 0px;")));
}

void TestThemeScope::sheetKeepsOwnRulesAndOneThemeSection() {
    QWidget w;
    w.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    ZMThemeScope::applyToWidget(&w, ThemeZelmor::instance().light());
    ZMThemeData other = ThemeArdalo::instance().light();
    // A colour that appears in neither the first theme's tooltip nor the widget's own rule shows
    // which section is in the sheet. The theme must have a tooltip decoration, as the optional is
    // dereferenced unchecked.
    other.tooltipTheme.decoration->color = QColor::fromRgba(0xFF123456);
    ZMThemeScope::applyToWidget(&w, other);

    const QString sheet = w.styleSheet();
    QVERIFY(sheet.startsWith(QStringLiteral("QLabel { color: red; }")));
    // Applying a second theme replaces the section of the first. Were it appended, the sheet would
    // grow with each theme change.
    QCOMPARE(sheet.count(QStringLiteral("QToolTip")), 1);
    QVERIFY(sheet.contains(QStringLiteral("#123456")));
    QVERIFY(!sheet.contains(QStringLiteral("#009688")));

    // A theme without a tooltip theme removes the section again.
    ZMThemeData bare = other;
    bare.tooltipTheme = ZMTooltipTheme{};
    ZMThemeScope::applyToWidget(&w, bare);
    // The sheet has to match to the character, so separators added along with the section must go
    // with it too.
    QCOMPARE(w.styleSheet(), QStringLiteral("QLabel { color: red; }"));
}

SKARVEL_TEST_MAIN(TestThemeScope)
#include "test_theme_scope.moc"
