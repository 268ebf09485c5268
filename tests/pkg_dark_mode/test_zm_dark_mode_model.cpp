/*
 * Tests how the theme mode model loads, toggles and stores its mode through the shared
 * preferences. A model starts out light, and loading a stored mode other than light reaches dark
 * through one toggle, which stores the new name and notifies once. A stored name that is not known
 * makes loading throw and leaves both model and store as they were. The store is cleared before
 * each slot, because it outlives the models built on the stack.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "skarvel_test_main.h"

using pkg_core_ui::ZMPreferences;
using pkg_dark_mode::ZMDarkModeModel;
using pkg_dark_mode::ZMThemeMode;

// QTest::addColumn and QFETCH carry values as QVariant, so the enum has to be declared as a
// metatype before it is used in a table.
Q_DECLARE_METATYPE(ZMThemeMode)

class TestZMDarkModeModel : public QObject {
    Q_OBJECT

    static std::optional<QString> stored() {
        return ZMPreferences::getString(QStringLiteral("theme.mode"));
    }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        QCoreApplication::setApplicationName(QStringLiteral("darkmode"));
    }

    void init() { QSettings().clear(); }

    void load_data() {
        QTest::addColumn<std::optional<QString>>("storedBefore");
        QTest::addColumn<ZMThemeMode>("modeAfter");
        QTest::addColumn<std::optional<QString>>("storedAfter");
        QTest::addColumn<int>("notifications");
        // With nothing stored, loading must not write the default either: the store stays without
        // a value and nobody is notified.
        QTest::newRow("first run")
            << std::optional<QString>() << ZMThemeMode::light << std::optional<QString>() << 0;
        QTest::newRow("stored light")
            << std::optional<QString>(QStringLiteral("light")) << ZMThemeMode::light
            << std::optional<QString>(QStringLiteral("light")) << 0;
        QTest::newRow("stored dark")
            << std::optional<QString>(QStringLiteral("dark")) << ZMThemeMode::dark
            << std::optional<QString>(QStringLiteral("dark")) << 1;
        // "system" differs from light, so the one toggle lands on dark.
        QTest::newRow("stored system")
            << std::optional<QString>(QStringLiteral("system")) << ZMThemeMode::dark
            << std::optional<QString>(QStringLiteral("dark")) << 1;
    }

    void load() {
        QFETCH(std::optional<QString>, storedBefore);
        QFETCH(ZMThemeMode, modeAfter);
        QFETCH(std::optional<QString>, storedAfter);
        QFETCH(int, notifications);
        // An empty optional leaves the key unwritten, which is a different case from storing an
        // empty text.
        if (storedBefore) {
            ZMPreferences::set(QStringLiteral("theme.mode"), *storedBefore);
        }
        ZMDarkModeModel model;
        // The spy is connected before load, as a signal sent earlier would not be counted.
        QSignalSpy changed(&model, &ZMDarkModeModel::changed);
        model.load();
        QCOMPARE(model.themeMode(), modeAfter);
        QCOMPARE(stored(), storedAfter);
        QCOMPARE(changed.count(), notifications);
    }

    void unknownStoredNameFailsAndChangesNothing_data() {
        QTest::addColumn<QString>("name");
        // Names are matched with their case, so "Dark" is unknown although "dark" is valid.
        QTest::newRow("capitalised") << "Dark";
        QTest::newRow("garbage") << "purple";
        // An empty text is a stored value, so it fails instead of counting as a first run.
        QTest::newRow("empty") << "";
    }

    void unknownStoredNameFailsAndChangesNothing() {
        QFETCH(QString, name);
        ZMPreferences::set(QStringLiteral("theme.mode"), name);
        ZMDarkModeModel model;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, model.load());
        QCOMPARE(model.themeMode(), ZMThemeMode::light);
        // The unknown text must still be there, so loading may not replace it with a default
        // before it throws.
        QCOMPARE(stored().value(), name);
    }

    void twoTogglesReturnAndStoreEachStep() {
        ZMDarkModeModel model;
        QSignalSpy changed(&model, &ZMDarkModeModel::changed);
        model.toggleMode();
        QCOMPARE(model.themeMode(), ZMThemeMode::dark);
        // The store is read after each toggle, since a model that saved only its last state would
        // pass a check made at the end.
        QCOMPARE(stored().value(), QStringLiteral("dark"));
        model.toggleMode();
        QCOMPARE(model.themeMode(), ZMThemeMode::light);
        QCOMPARE(stored().value(), QStringLiteral("light"));
        QCOMPARE(changed.count(), 2);
    }

    void disposedModelStillStoresButDoesNotNotify() {
        ZMDarkModeModel model;
        QSignalSpy changed(&model, &ZMDarkModeModel::changed);
        // Disposing silences the model but does not destroy it: the toggle still changes the
        // stored mode from nothing to dark, with no signal.
        model.dispose();
        model.toggleMode();
        QCOMPARE(stored().value(), QStringLiteral("dark"));
        QCOMPARE(changed.count(), 0);
    }
};

SKARVEL_TEST_GUILESS_MAIN(TestZMDarkModeModel)
#include "test_zm_dark_mode_model.moc"
