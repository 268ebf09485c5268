/*
 * Runs the real page against a local package repository that is down, answers with errors or
 * works, and checks where a failure is shown. initTestCase() reserves a port, names it in
 * dart_zm.env and builds the window, which the tests then share with server_. The first test looks
 * at the checks that start with the window; the later ones refresh first, to get new tiles and new
 * checks. They need the port closed at their start, so a test that starts the server also stops
 * it.
 */
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "application/application_impl.h"
#include "application/startup.h"
#include "catalogue_fixture.h"
#include "pages/my_page.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "pkg_widgets/widgets/blink_text.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"
#include "widgets/app_widget.h"
#include "widgets/catalogue_section.h"
#include "widgets/refresh_area.h"
#include "widgets/scan_message.h"

using pkg_widgets::ZMPubDevVersion;
using skarvel::AppWidget;
using skarvel::MyPage;

// The page against a repository address where nothing listens at first: one message for the
// unreachable repository, the tiles' own failures for answers, and Retry once it is up.
class TestRepositoryState : public QObject {
    Q_OBJECT

    QTemporaryDir workingFolder_;
    RepositoryFixture data_;
    ServerProcess server_;
    // Chosen before the server runs, because the page needs the address first. The server later
    // has to come up on exactly this port.
    quint16 port_ = 0;
    skarvel::ApplicationImpl application_;
    CatalogueFixture fixture_;
    // Declared last and so destroyed first, before application_ and the catalogue folder it was
    // built from.
    std::unique_ptr<QWidget> window_;

    MyPage* page() const { return window_->findChild<MyPage*>(); }

    // A refresh replaces the tiles, so the list is gathered anew on each call and must not be kept
    // across one. Tiles that have no view or no version check yet are left out.
    QList<ZMPubDevVersion*> tileChecks() const {
        QList<ZMPubDevVersion*> checks;
        for (AppWidget* tile : page()->findChildren<AppWidget*>()) {
            if (tile->view() != nullptr && tile->view()->versionCheck() != nullptr) {
                checks << tile->view()->versionCheck();
            }
        }
        return checks;
    }

    bool tilesChecked() const {
        const QList<ZMPubDevVersion*> checks = tileChecks();
        // The count is that of the two applications added in initTestCase(). Without it an empty
        // list would pass, since std::all_of is true for no elements, and the wait would end
        // before the tiles exist.
        return checks.size() == 2 && std::all_of(checks.begin(), checks.end(), [](auto* c) {
                   return c->check() != nullptr && c->check()->isFinished();
               });
    }

    bool messageShown() const { return page()->repositoryMessage()->isVisibleTo(page()); }

    // True when the server reports port_ as its own. The faults are further options for the
    // server, such as "--status 500"; without them it serves the published data.
    bool startServer(const QStringList& faults = {}) {
        return server_.start(
                   QStringLiteral(DEMO_REPOSITORY),
                   QStringList{"--port", QString::number(port_), "--data", data_.data()} + faults,
                   QStringLiteral("127\\.0\\.0\\.1:(\\d+)")) == port_;
    }

    // A refresh makes new tiles, whose checks run at once.
    void refreshAndCheck() {
        // The spy has to exist before refresh() is called, or it could miss the signal.
        QSignalSpy refreshed(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        const int generation = page()->scanGeneration();
        page()->refreshArea()->refresh();
        QVERIFY(refreshed.wait(15000));
        // One step up shows that the refresh led to exactly one new scan.
        QCOMPARE(page()->scanGeneration(), generation + 1);
        QTRY_VERIFY_WITH_TIMEOUT(tilesChecked(), 15000);
    }

    void expectUnreachable() {
        QVERIFY(messageShown());
        // Compared up to the colon, as the reason after it comes from the failed connection and
        // can differ.
        QVERIFY2(page()->repositoryMessage()->message().startsWith(
                     QStringLiteral("The package repository at 127.0.0.1 cannot be reached: ")),
                 qPrintable(page()->repositoryMessage()->message()));
        // The message above the list speaks for the tiles, so a check that got no answer must not
        // count as failed on its tile.
        for (ZMPubDevVersion* check : tileChecks()) {
            QVERIFY(!check->hasFailed());
            QCOMPARE(check->errorIcon(), nullptr);
        }
    }

private slots:
    void initTestCase() {
        data_.publish("tool_suite", "2.1.0", "Tools - suite");
        data_.addInstallers("tool_suite", "2.1.0", "Tools - suite");
        data_.publish("other", "1.0.0", "Tools - other");
        port_ = socket_fixtures::closedPort();
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("PUBLISH_TO=http://127.0.0.1:%1\n").arg(port_).toUtf8());
        env.close();
        // The working folder is where dart_zm.env lies, so it has to be current, and the paths
        // reset, before the window is built and the first checks ask for the repository's address.
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        pkg_core::ZMPaths::resetForTesting();
        // A shared setting, so that checks start without a pause; cleanupTestCase() sets it to
        // 5000 again.
        ZMPubDevVersion::setCheckDelayMs(0);
        skarvel::setApplicationIdentity();
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        // QSettings() finds its storage by the organisation name, so the test's name must be set
        // before this line. Otherwise the settings under the name in force until then would be
        // emptied.
        QSettings().clear();
        pkg_widgets::installThemeBridge();

        // Installed as 2.0.0 while 2.1.0 is published, so this application gets an offer once the
        // repository answers. The other one is installed in the version that is published.
        fixture_.add(QStringLiteral("Suite.app"), QStringLiteral("tool_suite"),
                     QStringLiteral("Tools - suite"), QStringLiteral("2.0.0"));
        fixture_.add(QStringLiteral("Other.app"), QStringLiteral("other"),
                     QStringLiteral("Tools - other"), QStringLiteral("1.0.0"));
        window_.reset(skarvel::buildApplicationTree(application_, fixture_.root()));
        window_->resize(600, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        page()->section(QStringLiteral("Tools"))->setExpanded(true);
    }

    void cleanupTestCase() {
        window_.reset();
        server_.stop();
        ZMPubDevVersion::setCheckDelayMs(5000);
    }

    // Two checks fail at once for the same cause: one message above the list, no icons.
    void unreachableIsSaidOnce() {
        QTRY_VERIFY_WITH_TIMEOUT(tilesChecked(), 15000);
        expectUnreachable();
        // Counts the visible messages of the whole page, not just the repository's, so a second
        // one shown for the other tile would be noticed.
        int shown = 0;
        for (skarvel::ScanMessage* message : page()->findChildren<skarvel::ScanMessage*>()) {
            shown += message->isVisibleTo(page()) ? 1 : 0;
        }
        QCOMPARE(shown, 1);
    }

    // An answer, however bad, is the package's failure: on its tile, and no unreachable
    // message.
    void answeredFailuresStayOnTiles_data() {
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("server error") << QStringList{"--status", "500"};
        QTest::newRow("not found") << QStringList{"--status", "404"};
    }
    void answeredFailuresStayOnTiles() {
        QFETCH(QStringList, faults);
        refreshAndCheck();
        // A QVERIFY that fails inside a helper returns from the helper alone. This line ends the
        // test as well, so that later steps don't run on a page in an unknown state.
        QVERIFY(!QTest::currentTestFailed());
        expectUnreachable();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(startServer(faults));
        refreshAndCheck();
        QVERIFY(!QTest::currentTestFailed());
        // Stopped before the checks below, so that a failing one cannot leave the server running
        // for the next row, which begins by expecting a closed port.
        server_.stop();
        QVERIFY(!messageShown());
        for (ZMPubDevVersion* check : tileChecks()) {
            QVERIFY(check->hasFailed());
            QVERIFY(check->errorIcon() != nullptr);
        }
    }

    // Retry once the server is up checks again: the message goes and the offer appears.
    void retryFindsTheRepository() {
        refreshAndCheck();
        QVERIFY(!QTest::currentTestFailed());
        expectUnreachable();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(startServer());
        // No refresh this time: the button alone has to make the page check again.
        QTest::mouseClick(page()->repositoryMessage()->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!messageShown(), 15000);
        AppWidget* suite = nullptr;
        for (AppWidget* tile : page()->findChildren<AppWidget*>()) {
            if (tile->app().name() == QStringLiteral("tool_suite")) {
                suite = tile;
            }
        }
        QVERIFY(suite != nullptr);
        // The message can go before this tile has its answer, so the link gets a wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(suite->view()->versionCheck()->link() != nullptr, 15000);
        QCOMPARE(suite->view()->versionCheck()->link()->text(), QStringLiteral("Download 2.1.0"));
        for (ZMPubDevVersion* check : tileChecks()) {
            QCOMPARE(check->errorIcon(), nullptr);
        }
        server_.stop();
    }
};

SKARVEL_TEST_MAIN(TestRepositoryState)
#include "test_repository_state.moc"
