/*
 * Tests that the toggle button changes the provided theme model on a click and follows changes
 * made elsewhere. The model is provided on a host widget and the button is built as its child,
 * with no other link between them. The mode changes within the click, but the icon follows later
 * from the event loop, so the checks on a new icon poll.
 */
#include <QSettings>
#include <QtTest>

#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_state_management/common/zm_provider.h"
#include "skarvel_test_main.h"

using pkg_dark_mode::ZMDarkModeModel;
using pkg_dark_mode::ZMDarkModeToggleButton;
using pkg_dark_mode::ZMThemeMode;
using pkg_icons::ZMIcons;
using pkg_state_management::ZMProvider;

class TestZMDarkModeToggleButton : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        QCoreApplication::setApplicationName(QStringLiteral("toggle"));
    }

    void init() { QSettings().clear(); }

    void clickFlipsModeAndIcon() {
        QWidget host;
        // The model is provided before the button exists, so that it is there when the button is
        // built under the host. The host also owns the button, which is why nothing deletes it.
        auto& model = ZMProvider<ZMDarkModeModel>::provide(
            &host, [](QObject*) { return std::make_unique<ZMDarkModeModel>(); });
        auto* button = new ZMDarkModeToggleButton(24, QMargins(0, 0, 12, 0), &host);
        auto* icon = button->findChild<pkg_icons::ZMIcon*>();
        QVERIFY(icon);
        // The icon shows the mode a click switches to.
        QCOMPARE(icon->icon(), ZMIcons::darkMode);
        // The right margin adds to the width only: 24 + 12 = 36 wide, 24 high.
        QCOMPARE(button->sizeHint(), QSize(36, 24));

        host.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(model.themeMode(), ZMThemeMode::dark);
        // The mode above is compared at once, while the icon needs a turn of the event loop.
        QTRY_COMPARE(icon->icon(), ZMIcons::lightMode);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(model.themeMode(), ZMThemeMode::light);
        QTRY_COMPARE(icon->icon(), ZMIcons::darkMode);
    }

    void modeChangedElsewhereUpdatesIcon() {
        QWidget host;
        auto& model = ZMProvider<ZMDarkModeModel>::provide(
            &host, [](QObject*) { return std::make_unique<ZMDarkModeModel>(); });
        auto* button = new ZMDarkModeToggleButton(24, QMargins(), &host);
        auto* icon = button->findChild<pkg_icons::ZMIcon*>();
        // The model is toggled directly, so the button can learn of it only through the model's
        // notification.
        model.toggleMode();
        // Rebuilds never run inside the notifying call.
        QCOMPARE(icon->icon(), ZMIcons::darkMode);
        QTRY_COMPARE(icon->icon(), ZMIcons::lightMode);
    }
};

SKARVEL_TEST_MAIN(TestZMDarkModeToggleButton)
#include "test_zm_dark_mode_toggle_button.moc"
