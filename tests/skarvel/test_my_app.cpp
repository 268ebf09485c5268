#include <QSettings>
#include <QtTest>

#include "application/application_impl.h"
#include "application/my_app.h"
#include "application/startup.h"
#include "application/window_geometry.h"
#include "pages/my_page.h"
#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "widgets/refresh_area.h"

using pkg_application_scaffold::ZMAppBar;
using pkg_core_ui::ZMPreferences;

namespace {
const QColor kZelmorBlue(0xFF005CB2);
const QColor kDarkPrimary(0xFF4A4A4A);
}  // namespace

class TestMyApp : public QObject {
    Q_OBJECT

    skarvel::ApplicationImpl application_;
    std::unique_ptr<QWidget> window_;

    skarvel::MyApp* app() const { return window_->findChild<skarvel::MyApp*>(); }
    ZMAppBar* appBar() const { return window_->findChild<ZMAppBar*>(); }

    void start() {
        window_.reset(skarvel::buildApplicationTree(application_));
        skarvel::showRestored(window_.get(), skarvel::RestoredGeometry::read(application_));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

private slots:
    void initTestCase() {
        skarvel::setApplicationIdentity();
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        pkg_widgets::installThemeBridge();
    }

    void init() { QSettings().clear(); }
    void cleanup() { window_.reset(); }

    void firstRunIsLightWithTitleAndToggle() {
        start();
        QCOMPARE(window_->windowTitle(), QStringLiteral("Skarvel"));
        QVERIFY(app());
        QCOMPARE(appBar()->title(), QStringLiteral("Skarvel"));
        QCOMPARE(appBar()->backgroundColor(), kZelmorBlue);
        QCOMPARE(appBar()->foregroundColor(), QColor(Qt::white));
        QCOMPARE(app()->shownTheme().colorScheme.primary, kZelmorBlue);
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(appBar()->findChild<pkg_dark_mode::ZMDarkModeToggleButton*>());
    }

    void storedDarkStartsDarkWithoutAnimation() {
        ZMPreferences::set(QStringLiteral("theme.mode"), QStringLiteral("dark"));
        start();
        QVERIFY(!app()->isAnimatingTheme());
        QCOMPARE(app()->shownTheme().colorScheme.primary, kDarkPrimary);
        QCOMPARE(appBar()->backgroundColor(), kDarkPrimary);
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::black));
        // The catalogue inside the overlay and the scroll area is dark as well.
        auto* page = window_->findChild<skarvel::MyPage*>();
        QWidget* list = page->refreshArea()->widget();
        QCOMPARE(list->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(list->palette().color(QPalette::WindowText),
                 window_->palette().color(QPalette::WindowText));
    }

    void toggleSwitchesThemeAnimatedAndRemembersIt() {
        start();
        auto* toggle = appBar()->findChild<pkg_dark_mode::ZMDarkModeToggleButton*>();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(app()->isAnimatingTheme());
        QTRY_VERIFY(!app()->isAnimatingTheme());
        QCOMPARE(app()->shownTheme().colorScheme.primary, kDarkPrimary);
        QCOMPARE(appBar()->backgroundColor(), kDarkPrimary);
        QCOMPARE(ZMPreferences::getString(QStringLiteral("theme.mode")).value(),
                 QStringLiteral("dark"));

        // A restart shows the remembered mode.
        window_.reset();
        start();
        QCOMPARE(app()->shownTheme().colorScheme.primary, kDarkPrimary);
    }

    void storedGeometryRestoresAndChangesAreRemembered() {
        ZMPreferences::set(QStringLiteral("window.width"), QStringLiteral("640"));
        ZMPreferences::set(QStringLiteral("window.height"), QStringLiteral("480"));
        start();
        QCOMPARE(window_->size(), QSize(640, 480));
        QTRY_VERIFY(app()->windowListener()->isTracking());
        window_->resize(700, 500);
        QTRY_COMPARE(ZMPreferences::getString(QStringLiteral("window.width")).value(),
                     QStringLiteral("700"));
        QCOMPARE(ZMPreferences::getString(QStringLiteral("window.height")).value(),
                 QStringLiteral("500"));
    }
};

QTEST_MAIN(TestMyApp)
#include "test_my_app.moc"
