/*
 * Checks how an icon button takes its spacing, icon colour and size from the theme around it, and
 * how it reports clicks. The theme tests put an override on a host widget and then build the
 * button as its child, so the button resolves its values through that parent. The click tests use
 * a button without a parent and send mouse events straight to it, with no window shown. The two
 * helpers build the themes and keep the rows down to the values that vary.
 */
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_themes/theme_extensions/zm_button_theme_extension.h"
#include "pkg_widgets/widgets/zm_icon_button.h"

#include <QSignalSpy>
#include <QTest>
#include "skarvel_test_main.h"

using namespace pkg_widgets;
using pkg_icons::ZMIcons;
using pkg_themes::ZMButtonThemeExtension;
using pkg_themes::ZMThemeData;
using pkg_themes::ZMThemeExtensionPtr;
using pkg_themes::ZMThemeExtensions;
using pkg_themes::ZMThemeScope;

namespace {

// Starts from the theme the scope returns for no widget and changes only the extensions, so tests
// differ in nothing else.
ZMThemeData themeWith(ZMThemeExtensions extensions) {
    return ZMThemeScope::of(nullptr).copyWithExtensions(std::move(extensions));
}

// The first three numbers are fixed filler for these tests. Only the spacing, in fourth place, and
// the icon flag, in seventh, vary; an empty optional leaves the value unset rather than zero.
ZMThemeExtensionPtr button(std::optional<double> spacing, std::optional<bool> showIcon) {
    return std::make_shared<const ZMButtonThemeExtension>(50.0, 50.0, 10.0, spacing, std::nullopt,
                                                          std::nullopt, showIcon);
}

}  // namespace

class TestZMIconButton : public QObject {
    Q_OBJECT

private slots:
    void spacingAndIcon_data();
    void spacingAndIcon();
    void layoutIsTheSameInsideAndOutsideTheActions();
    void iconFollowsTheAmbientIconTheme();
    void clickRunsOnPressed();
    void disabledButtonIgnoresClicks();
};

void TestZMIconButton::spacingAndIcon_data() {
    QTest::addColumn<ZMThemeExtensions>("extensions");
    QTest::addColumn<qreal>("spacing");
    // With no extension the spacing falls back to 15, and the row with an extension that leaves
    // the spacing unset expects the same 15.
    QTest::newRow("no extension") << ZMThemeExtensions{} << 15.0;
    QTest::newRow("themed spacing") << ZMThemeExtensions{button(5.0, std::nullopt)} << 5.0;
    // The app bar's actions: flags set, sizes unset.
    QTest::newRow("actions extension")
        << ZMThemeExtensions{std::make_shared<const ZMButtonThemeExtension>(
               std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, true, true)}
        << 15.0;
    // The spacing of 8 proves that the extension was read, while the test body still requires an
    // icon despite the false flag.
    QTest::newRow("showIcon false still shows") << ZMThemeExtensions{button(8.0, false)} << 8.0;
}

void TestZMIconButton::spacingAndIcon() {
    QFETCH(ZMThemeExtensions, extensions);
    QFETCH(qreal, spacing);
    QWidget host;
    ZMThemeScope::setOverride(&host, themeWith(extensions));
    auto* iconButton = new ZMIconButton(
        ZMIcons::bugReport, [] {}, false, &host);
    QCOMPARE(iconButton->spacing(), spacing);
    // A failed QVERIFY returns from the slot, so the lines below never dereference a null icon
    // widget.
    QVERIFY(iconButton->iconWidget() != nullptr);
    QCOMPARE(iconButton->iconWidget()->icon(), ZMIcons::bugReport);
    QVERIFY(iconButton->iconWidget()->isSvg());
}

// Spacing is reported by the button but does not enter its size: one side has 5, the other falls
// back to 15, and both ask for 24 by 24.
void TestZMIconButton::layoutIsTheSameInsideAndOutsideTheActions() {
    QWidget outside;
    ZMThemeScope::setOverride(&outside, themeWith({button(5.0, std::nullopt)}));
    QWidget actions;
    ZMThemeScope::setOverride(
        &actions, themeWith({std::make_shared<const ZMButtonThemeExtension>(
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, true, true)}));
    auto* a = new ZMIconButton(ZMIcons::bugReport, {}, false, &outside);
    auto* b = new ZMIconButton(ZMIcons::bugReport, {}, false, &actions);
    // Confirms first that the two themes really lead to different values; without it the equal
    // sizes would prove nothing.
    QVERIFY(a->spacing() != b->spacing());
    QCOMPARE(a->sizeHint(), b->sizeHint());
    QCOMPARE(a->sizeHint(), QSize(24, 24));
}

void TestZMIconButton::iconFollowsTheAmbientIconTheme() {
    QWidget host;
    ZMThemeData theme = themeWith({});
    theme.iconTheme.color = QColor(0x12, 0x34, 0x56);
    theme.iconTheme.size = 18.0;
    ZMThemeScope::setOverride(&host, theme);
    auto* iconButton = new ZMIconButton(ZMIcons::close, {}, false, &host);
    QCOMPARE(iconButton->iconWidget()->effectiveColor(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(iconButton->iconWidget()->size(), QSize(18, 18));
    // rgb() ignores the alpha, so this compares only the colour channels; the alpha is checked
    // separately.
    QCOMPARE(iconButton->hoverColor().rgb(), QColor(0x12, 0x34, 0x56).rgb());
    // QColor keeps 16 bits per channel.
    QVERIFY(qAbs(iconButton->hoverColor().alphaF() - 0.08) < 1e-4);
    // 0.01 of 65535 is stored as 655, which reads back as about 0.009995 and is within the
    // tolerance. Alpha rounded to 8 bits would give 3/255, about 0.0118, and fail.
    QVERIFY(qAbs(iconButton->highlightColor().alphaF() - 0.01) < 1e-4);

    // A theme change reaches the icon.
    theme.iconTheme.color = QColor(Qt::white);
    // Setting the override again on the same host must update the button that already exists;
    // nothing is rebuilt or rendered by hand.
    ZMThemeScope::setOverride(&host, theme);
    QCOMPARE(iconButton->iconWidget()->effectiveColor(), QColor(Qt::white));

    // The hover colour is derived from the icon colour, so without one it becomes invalid instead
    // of keeping the previous white.
    theme.iconTheme.color.reset();
    ZMThemeScope::setOverride(&host, theme);
    QVERIFY(!iconButton->hoverColor().isValid());
}

void TestZMIconButton::clickRunsOnPressed() {
    int pressed = 0;
    ZMIconButton iconButton(ZMIcons::bugReport, [&] { ++pressed; });
    // At its hinted 24 by 24 the point (12, 12) is the centre and (40, 40) lies outside, which the
    // last check relies on.
    iconButton.resize(iconButton.sizeHint());
    QSignalSpy spy(&iconButton, &ZMIconButton::pressed);
    QCOMPARE(iconButton.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&iconButton, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(pressed, 1);
    // The callback and the signal are separate routes for the same click, and each must fire
    // exactly once.
    QCOMPARE(spy.count(), 1);
    // A press that ends outside is no tap.
    QTest::mousePress(&iconButton, Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseRelease(&iconButton, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(pressed, 1);
}

void TestZMIconButton::disabledButtonIgnoresClicks() {
    int pressed = 0;
    ZMIconButton iconButton(
        ZMIcons::bugReport, [&] { ++pressed; }, true);
    QTest::mouseClick(&iconButton, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(pressed, 0);
    // No cursor of its own is set while disabled, so the widget inherits its parent's instead of
    // promising a click with the pointing hand.
    QVERIFY(!iconButton.testAttribute(Qt::WA_SetCursor));
    // Input can be switched back on for the same instance. The blocked click is not kept for
    // later, so the count goes from 0 to 1 and not to 2.
    iconButton.setInputDisabled(false);
    QTest::mouseClick(&iconButton, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(pressed, 1);
}

SKARVEL_TEST_MAIN(TestZMIconButton)
#include "test_zm_icon_button.moc"
