/*
 * Checks the app bar's colours under the light and dark themes, the look of icons placed among its
 * actions, its size, and its place above the body in a scaffold. The theme scope is one shared
 * instance that outlives each test, so the tests that judge themed values set their own theme
 * before they build a bar. Bars that stand alone are never shown; only the scaffold test opens a
 * window, because it needs a real layout.
 */
#include <QLabel>
#include <QtTest>

#include "pkg_application_scaffold/models/zm_scaffold_model.h"
#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_application_scaffold/widgets/zm_scaffold.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_themes/models/zm_theme_model.h"
#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "skarvel_test_main.h"

using pkg_application_scaffold::ZMAppBar;
using pkg_application_scaffold::ZMScaffold;
using pkg_application_scaffold::ZMScaffoldModel;
using pkg_icons::ZMIcon;
using pkg_icons::ZMIcons;
using pkg_themes::ZMThemeData;
using pkg_themes::ZMThemeScope;

class TestZMAppBar : public QObject {
    Q_OBJECT

    pkg_themes::ZMThemeModel themes_;

private slots:
    // Qt Test runs this once, before the first test, so the bridge is in place before any widget
    // is built.
    void initTestCase() { pkg_widgets::installThemeBridge(); }

    void actionIconsTakeTheBarForeground_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        // QColor ignores the alpha byte of such a number and is opaque.
        QTest::newRow("light") << false << QColor(0xFF005CB2) << QColor(Qt::white);
        QTest::newRow("dark") << true << QColor(0xFF4A4A4A) << QColor(Qt::white);
    }

    void actionIconsTakeTheBarForeground() {
        QFETCH(bool, dark);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        ZMThemeData theme = dark ? themes_.dark() : themes_.light();
        // A global icon colour that differs from the bar's foreground.
        theme.iconTheme.color = QColor(Qt::red);
        ZMThemeScope::instance().setApplicationTheme(theme);

        ZMAppBar bar(QStringLiteral("Skarvel"));
        // Has no parent, so the test deletes it itself at the end.
        auto* outside = new ZMIcon(ZMIcons::search);
        auto* action = new ZMIcon(ZMIcons::darkMode, 24, std::nullopt, bar.actionsHost());
        bar.addAction(action);
        QCOMPARE(bar.backgroundColor(), background);
        QCOMPARE(bar.foregroundColor(), foreground);
        QCOMPARE(action->effectiveColor(), foreground);
        // Shows that the red global colour does reach icons outside the bar; without this, the
        // white of the action would not prove that the bar overrides it.
        QCOMPARE(outside->effectiveColor(), QColor(Qt::red));
        QCOMPARE(bar.findChild<QLabel*>()->palette().color(QPalette::WindowText), foreground);
        delete outside;
    }

    void barFollowsThemeChanges() {
        ZMThemeScope::instance().setApplicationTheme(themes_.light());
        ZMAppBar bar(QStringLiteral("Skarvel"));
        QCOMPARE(bar.backgroundColor(), QColor(0xFF005CB2));
        // The bar already exists here, and no events are processed before the next check, so it
        // must take up the new theme within this call.
        ZMThemeScope::instance().setApplicationTheme(themes_.dark());
        QCOMPARE(bar.backgroundColor(), QColor(0xFF4A4A4A));
    }

    void iconButtonAmongActionsShowsIconWithDefaultSpacing() {
        ZMThemeScope::instance().setApplicationTheme(themes_.light());
        ZMAppBar bar(QStringLiteral("Skarvel"));
        auto* inside = new pkg_widgets::ZMIconButton(
            ZMIcons::refresh, [] {}, false, bar.actionsHost());
        bar.addAction(inside);
        pkg_widgets::ZMIconButton outside(
            ZMIcons::refresh, [] {}, false);
        // The themed extension has spacing 5; inside the actions it is unset, so 15.
        QCOMPARE(outside.spacing(), 5.0);
        QCOMPARE(inside->spacing(), 15.0);
        QVERIFY(inside->iconWidget() != nullptr);
        // The bar is never shown, so isVisible would be false in any case; isHidden tells whether
        // the icon itself was hidden.
        QVERIFY(!inside->iconWidget()->isHidden());
    }

    void barWithoutActionsShowsOnlyItsTitle() {
        ZMAppBar bar(QStringLiteral("Skarvel"));
        QCOMPARE(bar.title(), QStringLiteral("Skarvel"));
        QCOMPARE(bar.sizeHint().height(), 56);
        // findChildren searches all levels, so nested widgets would be found too.
        QVERIFY(bar.actionsHost()->findChildren<QWidget*>().isEmpty());
    }

    void scaffoldPutsTheBarAboveTheBody() {
        QWidget host;
        // Must come before the scaffold is built: its constructor throws when no model is
        // provided, as scaffoldNeedsItsModel checks.
        pkg_state_management::ZMProvider<ZMScaffoldModel>::provide(
            &host, [](QObject*) { return std::make_unique<ZMScaffoldModel>(); });
        auto* body = new QWidget;
        auto* bar = new ZMAppBar(QStringLiteral("Skarvel"));
        auto* scaffold = new ZMScaffold(bar, body, &host);
        host.resize(571, 720);
        // The host has no layout, so the scaffold does not follow its size and is resized by hand.
        scaffold->resize(571, 720);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The layout may settle only after some events, hence the retry. Once the bar has its 56
        // pixels, the body must hold the other 664.
        QTRY_COMPARE(bar->geometry(), QRect(0, 0, 571, 56));
        QCOMPARE(body->geometry(), QRect(0, 56, 571, 720 - 56));
    }

    void scaffoldNeedsItsModel() {
        QWidget orphan;
        QVERIFY_THROWS_EXCEPTION(std::exception, new ZMScaffold(new ZMAppBar(QStringLiteral("x")),
                                                                new QWidget, &orphan));
    }
};

SKARVEL_TEST_MAIN(TestZMAppBar)
#include "test_zm_app_bar.moc"
