/*
 * Checks an application tile: the text and keys it derives from an application's record, and what
 * happens when it is clicked or started from the keyboard. The tests with a tile put it under a
 * Host, whose widget provides the registers that the tile finds through its parents. A start is
 * followed outwards to the launched program or the desktop, and back to the model of used
 * applications, its saved copy in QSettings, the launched signal and the message bar. QSettings is
 * shared by all tests, so it gets a store of its own and is emptied before each one. Tests that
 * send a click or a key first wait until the model has loaded.
 */
#include <QLabel>
#include <QSettings>
#include <QtTest>

#include "recording_desktop_actions.h"
#include "catalogue_fixture.h"
#include "models/download_register.h"
#include "models/frequently_used_model.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_state_management/common/zm_provider.h"
#include "skarvel_test_main.h"
#include "widgets/app_widget.h"

using pkg_state_management::ZMProvider;
using skarvel::AppInfo;
using skarvel::AppWidget;
using skarvel::FrequentlyUsedModel;

namespace {

// The arguments are in another order than AppInfo's: the description comes first because it is the
// one without a default.
AppInfo app(const QString& description, const QString& name = QStringLiteral("tool"),
            const QString& bundle = QStringLiteral("/Applications/Tool.app"),
            const QString& version = QStringLiteral("1.2.0")) {
    return AppInfo(bundle, QColor(Qt::red), description, name, version);
}

// A host that provides the registers, as the program's root and page do.
struct Host {
    QWidget widget;
    // Refers to the object that provide() hands back; Host does not delete it.
    FrequentlyUsedModel* model;
    // The clock is copied into the factory. A test that needs to set the time passes one; the
    // default is an empty Clock.
    explicit Host(FrequentlyUsedModel::Clock clock = {}) {
        model = &ZMProvider<FrequentlyUsedModel>::provide(&widget, [clock](QObject*) {
            return std::make_unique<FrequentlyUsedModel>(nullptr, clock);
        });
        // The factory keeps the address of this Host and hands on its widget, so a Host has to
        // stay where it was built.
        ZMProvider<skarvel::DownloadRegister>::provide(&widget, [this](QObject*) {
            return std::make_unique<skarvel::DownloadRegister>(&widget);
        });
        widget.resize(400, 200);
    }
};

}  // namespace

class TestAppWidget : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. A default QSettings finds its store by these two names, so
    // the tests do not touch the settings of the real program.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("SkarvelTest"));
        QCoreApplication::setApplicationName(QStringLiteral("app_widget"));
    }
    // Runs before every test and every data row, and so before a Host builds its model: no row
    // sees the uses saved by an earlier one.
    void init() { QSettings().clear(); }

    void cleanDescription_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("groupTitle");
        QTest::addColumn<QString>("expected");
        // The steps in order: "Viewer" is taken off the front, then the separator " - ", and the
        // "m" that is left in front is raised, giving "Media manager".
        QTest::newRow("group and separator dropped") << "Viewer - media manager"
                                                     << "Viewer"
                                                     << "Media manager";
        QTest::newRow("Top 10 shows it whole") << "Viewer - media manager"
                                               << "Top 10"
                                               << "Viewer - media manager";
        QTest::newRow("equal to the group") << "Viewer"
                                            << "Viewer"
                                            << "";
        QTest::newRow("digit group, no letter to raise") << "3D viewer"
                                                         << "3D"
                                                         << "Viewer";
        QTest::newRow("digit start unchanged in Top 10") << "3D viewer"
                                                         << "Top 10"
                                                         << "3D viewer";
        QTest::newRow("upper case kept") << "Sales - CRM"
                                         << "Sales"
                                         << "CRM";
        QTest::newRow("only a hyphen after the group") << "Tools -"
                                                       << "Tools"
                                                       << "";
        // Raising the first letter does not depend on a group being removed: nothing is dropped
        // here, yet "tools" becomes "Tools".
        QTest::newRow("lower case start capitalised") << "tools - x"
                                                      << "Top 10"
                                                      << "Tools - x";
        // The group text counts only at the start of the description, so "Viewer" at its end
        // stays.
        QTest::newRow("group text later in the description") << "Media Viewer"
                                                             << "Viewer"
                                                             << "Media Viewer";
    }

    void cleanDescription() {
        QFETCH(QString, description);
        QFETCH(QString, groupTitle);
        QFETCH(QString, expected);
        Host host;
        // The tile is on the stack and has a parent. Declared after host, it is destroyed first
        // and leaves the parent's list of children, so the parent does not delete it a second
        // time.
        AppWidget tile(app(description), groupTitle, 1, &host.widget);
        QCOMPARE(tile.controller().cleanDescription(), expected);
        QCOMPARE(tile.view()->descriptionText(), expected);
    }

    void keys() {
        Host host;
        // The 3 is the scan number. It ends the tile key and the version key, so both change with
        // a new scan, while keyOf() is built from bundle and version alone.
        AppWidget tile(app(QStringLiteral("Tool")), QStringLiteral("Tool"), 3, &host.widget);
        QCOMPARE(tile.controller().tileKey(), QStringLiteral("/Applications/Tool.app_3"));
        QCOMPARE(tile.controller().versionKey(), QStringLiteral("tool_1.2.0_3"));
        QCOMPARE(AppWidget::keyOf(tile.app()), QStringLiteral("/Applications/Tool.app, 1.2.0"));
        QCOMPARE(tile.view()->objectName(), QStringLiteral("/Applications/Tool.app_3"));
        QCOMPARE(skarvel::AppWidgetController::executableOf(tile.app()),
                 QStringLiteral("/Applications/Tool.app/Contents/MacOS/tool"));
        // The view offers the application's own build record to what it holds.
        const auto& record = ZMProvider<pkg_core::ZMBuildVersion>::of(tile.view());
        QCOMPARE(record.name(), QStringLiteral("tool"));
        QCOMPARE(record.version(), QStringLiteral("1.2.0"));
        // "1.2.0" has no "+" part, so the build is empty.
        QCOMPARE(record.build(), QString());
    }

    // A new scan gives a new view and keys; the controller keeps what it learnt.
    void newScanKeepsTheLatestVersion() {
        Host host;
        AppWidget tile(app(QStringLiteral("Tool")), QStringLiteral("Tool"), 1, &host.widget);
        // Given to the controller before the second configure(), so the test can tell what is kept
        // from what is made anew.
        tile.controller().ON_LatestVersionReceived(QStringLiteral("2.0.0"));
        const QPointer<skarvel::AppWidgetView> before = tile.view();
        tile.configure(app(QStringLiteral("Tool")), QStringLiteral("Tool"), 2);
        // A QPointer turns null when its object is destroyed. The old view must be gone by the
        // time configure() returns, not merely queued for deletion.
        QVERIFY(before.isNull());
        QCOMPARE(tile.controller().versionKey(), QStringLiteral("tool_1.2.0_2"));
        QCOMPARE(tile.controller().latestVersion(), QStringLiteral("2.0.0"));
    }

    void clickStartsAndRecordsEachTime() {
        CatalogueFixture fixture;
        const QString bundle =
            fixture.add(QStringLiteral("Tool.app"), QStringLiteral("tool"), QStringLiteral("Tool"));
        // The clock reads this variable by reference, so the test moves time by assigning to it.
        // It is declared before host and so outlives the model that asks for it.
        qint64 now = 1700000000001;
        Host host([&now] { return now; });
        // Made with new because the parent owns it: the tile is deleted with host.widget.
        auto* tile = new AppWidget(app(QStringLiteral("Tool"), QStringLiteral("tool"), bundle),
                                   QStringLiteral("Tool"), 1, &host.widget);
        // mouseClick() without a position hits the middle of the tile, here (200, 24), so the tile
        // needs a real size.
        tile->setGeometry(0, 0, 400, 48);
        host.widget.show();
        QTRY_VERIFY(host.model->isLoaded());
        QTest::mouseClick(tile, Qt::LeftButton);
        // Polled, as are the saved settings below: neither has to be complete when the click
        // returns.
        QTRY_COMPARE(fixture.launches(), QStringList{QStringLiteral("tool")});
        QCOMPARE(host.model->get(), QStringList{QStringLiteral("tool")});
        QTRY_COMPARE(QSettings().value(QStringLiteral("used")).toString(),
                     QStringLiteral(R"({"tool":1700000000001})"));

        // The second start records its own time.
        now = 1700000000002;
        QTest::keyClick(tile, Qt::Key_Return);
        QTRY_COMPARE(fixture.launches(),
                     (QStringList{QStringLiteral("tool"), QStringLiteral("tool")}));
        // The same name replaces its earlier time: one entry remains, now ending in 2, although
        // the program was started twice.
        QTRY_COMPARE(QSettings().value(QStringLiteral("used")).toString(),
                     QStringLiteral(R"({"tool":1700000000002})"));
        QCOMPARE(host.model->toJsonText(), QStringLiteral(R"({"tool":1700000000002})"));
    }

    void failedStartIsShownAndNotRecorded_data() {
        // The enum travels through the table as an int, a type QTest already knows, and is cast
        // back when the fixture is made.
        QTest::addColumn<int>("executable");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << int(CatalogueFixture::Executable::missing) << "does not exist";
        QTest::newRow("not executable")
            << int(CatalogueFixture::Executable::notExecutable) << "is not an executable file";
    }

    void failedStartIsShownAndNotRecorded() {
        QFETCH(int, executable);
        QFETCH(QString, reason);
        CatalogueFixture fixture;
        const QString bundle =
            fixture.add(QStringLiteral("Tool.app"), QStringLiteral("tool"), QStringLiteral("Tool"),
                        QStringLiteral("1.0.0"), CatalogueFixture::Executable(executable));
        Host host;
        auto* tile =
            new AppWidget(app(QStringLiteral("Tool - numbers"), QStringLiteral("tool"), bundle),
                          QStringLiteral("Tool"), 1, &host.widget);
        host.widget.show();
        QTRY_VERIFY(host.model->isLoaded());
        // Has to exist before the key press, since a spy misses what was emitted earlier.
        QSignalSpy launched(tile, &AppWidget::launched);
        QTest::keyClick(tile, Qt::Key_Space);
        // Checked without waiting: the signal must come exactly once and before keyClick()
        // returns.
        QCOMPARE(launched.size(), 1);
        const auto result = launched.at(0).at(0).value<skarvel::LaunchResult>();
        QVERIFY(!result.started());
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QVERIFY(host.model->get().isEmpty());
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(&host.widget);
        QVERIFY(bar != nullptr);
        // The message uses the whole description. The tile's own text would have lost its group
        // "Tool" and begun with "Numbers".
        QVERIFY(bar->text().startsWith(QStringLiteral("Could not start Tool - numbers: ")));
        QVERIFY(bar->text().contains(reason));
    }

    // The desktop starts the bundle's program itself, with no arguments; when it cannot, its
    // reason is shown and the start is not recorded.
    void startGoesToTheDesktop_data() {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("started") << "";
        QTest::newRow("refused") << "Resource temporarily unavailable";
    }
    void startGoesToTheDesktop() {
        QFETCH(QString, refusal);
        CatalogueFixture fixture;
        const QString bundle =
            fixture.add(QStringLiteral("Tool.app"), QStringLiteral("tool"), QStringLiteral("Tool"));
        RecordingDesktopActions desktop;
        // An empty refusal stands for a successful start; any other text is the reason the desktop
        // gives.
        desktop.launchError = refusal;
        Host host;
        auto* tile = new AppWidget(app(QStringLiteral("Tool"), QStringLiteral("tool"), bundle),
                                   QStringLiteral("Tool"), 1, &host.widget);
        host.widget.show();
        QTRY_VERIFY(host.model->isLoaded());
        QTest::keyClick(tile, Qt::Key_Return);
        QCOMPARE(desktop.launches.size(), 1);
        QCOMPARE(desktop.launches.first().program, bundle + QStringLiteral("/Contents/MacOS/tool"));
        // The tile passes no arguments, not even an empty one.
        QCOMPARE(desktop.launches.first().arguments, QStringList());
        auto* bar = pkg_application_scaffold::ZMMessageBar::current(&host.widget);
        if (refusal.isEmpty()) {
            QCOMPARE(host.model->get(), QStringList{QStringLiteral("tool")});
            QVERIFY(bar == nullptr);
        } else {
            QVERIFY(host.model->get().isEmpty());
            QVERIFY(bar != nullptr);
            QCOMPARE(bar->text(), QStringLiteral("Could not start Tool: ") + refusal);
        }
    }

    // Only a program inside the bundle's Contents/MacOS/ is started, links resolved: neither a
    // name nor a link leads to another program.
    void startStaysInTheBundle_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("name leading out") << "name";
        QTest::newRow("link leading out") << "link";
        QTest::newRow("the folder itself") << "empty name";
    }
    void startStaysInTheBundle() {
        QFETCH(QString, kind);
        CatalogueFixture fixture;
        // Other.app has a program that could be started, so the name and link rows can be refused
        // for its place alone, not because it is missing.
        fixture.add(QStringLiteral("Other.app"), QStringLiteral("other"), QStringLiteral("Other"));
        const QString bundle =
            fixture.add(QStringLiteral("Tool.app"), QStringLiteral("tool"), QStringLiteral("Tool"),
                        QStringLiteral("1.0.0"), CatalogueFixture::Executable::missing);
        // mkpath() also succeeds when the folder is already there.
        QVERIFY(QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS")));
        QString name = QStringLiteral("tool");
        if (kind == u"name") {
            // The three ".." climb from MacOS to Contents, to Tool.app and to the folder holding
            // both bundles.
            name = QStringLiteral("../../../Other.app/Contents/MacOS/other");
        } else if (kind == u"link") {
            QVERIFY(QFile::link(fixture.root() + QStringLiteral("/Other.app/Contents/MacOS/other"),
                                bundle + QStringLiteral("/Contents/MacOS/tool")));
        } else {
            // With an empty name the path ends at Contents/MacOS itself, which is not inside that
            // folder.
            name.clear();
        }
        // launch() is static, so this test needs neither a Host nor a tile.
        const skarvel::LaunchResult result =
            skarvel::AppWidgetController::launch(app(QStringLiteral("Tool"), name, bundle));
        QVERIFY(!result.started());
        QVERIFY2(result.error.contains(QStringLiteral(" lies outside ") + bundle +
                                       QStringLiteral("/Contents/MacOS")),
                 qPrintable(result.error));
        QVERIFY(fixture.launches().isEmpty());
    }
};

SKARVEL_TEST_MAIN(TestAppWidget)
#include "test_app_widget.moc"
