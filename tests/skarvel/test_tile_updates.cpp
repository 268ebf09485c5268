#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <memory>

#include "application/application_impl.h"
#include "application/startup.h"
#include "catalogue_fixture.h"
#include "models/download_model.h"
#include "models/skipped_updates.h"
#include "pages/my_page.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_local_services/services/cpu_architecture_service.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "pkg_widgets/widgets/blink_text.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "recording_desktop_actions.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "widgets/app_widget.h"
#include "widgets/catalogue_section.h"
#include "widgets/download_button.h"
#include "widgets/refresh_area.h"

using pkg_widgets::ZMPubDevVersion;
using skarvel::AppWidget;
using skarvel::CatalogueSection;
using skarvel::DownloadButton;
using skarvel::MyPage;

namespace {

// 30 KiB: the repository's slow download sends 1 KiB every 100 ms, so the transfer runs
// for about three seconds, long enough to be seen under way.
const QByteArray kInstaller(30 * 1024, 'i');

QString downloads() {
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The packages whose version checks exist in the page now.
QStringList checkedPackages(const QWidget* page) {
    QStringList packages;
    for (const ZMPubDevVersion* check : page->findChildren<ZMPubDevVersion*>()) {
        packages << check->buildVersion().name();
    }
    packages.sort();
    return packages;
}

}  // namespace

// A tile, its version check and its download button working together on the real page,
// against the demo repository, as the user meets them.
class TestTileUpdates : public QObject {
    Q_OBJECT

    RepositoryFixture repository_;
    QTemporaryDir workingFolder_;
    QTemporaryDir tools_;
    skarvel::ApplicationImpl application_;
    CatalogueFixture fixture_;
    std::unique_ptr<QWidget> window_;
    RecordingDesktopActions desktop_;

    MyPage* page() const { return window_->findChild<MyPage*>(); }

    QString accessLog() const { return workingFolder_.filePath(QStringLiteral("access.log")); }

    // The repository's answers to the version check of package so far.
    int requests(const QString& package) const {
        const QString target = QStringLiteral("GET /api/packages/%1 ").arg(package);
        return int(QString::fromUtf8(readFile(accessLog())).split(u'\n').count(target + u'-'));
    }

    static ZMPubDevVersion* versionCheckOf(const AppWidget* tile) {
        return tile->view()->versionCheck();
    }

    // The suite's tile, its section expanded, once its check has found the offer.
    AppWidget* offeringSuite() const {
        CatalogueSection* tools = page()->section(QStringLiteral("Tools"));
        if (!tools->isExpanded()) {
            tools->setExpanded(true);
        }
        for (AppWidget* tile : tools->tiles()) {
            if (tile->app().name() == QStringLiteral("tool_suite")) {
                const bool found = QTest::qWaitFor(
                    [tile] { return versionCheckOf(tile)->link() != nullptr; }, 15000);
                return found ? tile : nullptr;
            }
        }
        return nullptr;
    }

    static bool offerShown(const AppWidget* tile) {
        const ZMPubDevVersion* check = versionCheckOf(tile);
        return check->link() != nullptr && check->link()->isVisible() &&
               tile->view()->downloadButton()->isVisible();
    }

    // Opens the tile's menu from the keyboard and takes its one entry, checking its name.
    static void takeMenuEntry(AppWidget* tile, const QString& entry, Qt::Key key,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, key, modifiers);
        QTRY_VERIFY(tile->updateMenu() != nullptr && tile->updateMenu()->isVisible());
        QMenu* menu = tile->updateMenu();
        QCOMPARE(menu->actions().size(), 1);
        QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(readable != nullptr && readable->childCount() == 1);
        QCOMPARE(readable->child(0)->text(QAccessible::Name), entry);
        QVERIFY(!readable->text(QAccessible::Name).isEmpty());
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(tile->updateMenu() == nullptr || !tile->updateMenu()->isVisible());
    }

    static QString storedSkips() {
        return pkg_core_ui::ZMPreferences::getString(skarvel::SkippedUpdates::kKey)
            .value_or(QString());
    }

private slots:
    void initTestCase() {
        // The program itself is up to date; the footer's check asks for it.
        repository_.publish("skarvel", "1.1.19", "Skarvel");
        repository_.publish("tool_suite", "2.1.0", "Tools - suite");
        repository_.addInstallers("tool_suite", "2.1.0", "Tools - suite", kInstaller);
        repository_.publish("other", "1.0.0", "Tools - other");
        repository_.publish("photos", "3.0.0", "Viewer - photos");
        repository_.addInstallers("photos", "3.0.0", "Viewer - photos", kInstaller);
        QVERIFY(repository_.start({"--slow-download", "--access-log", accessLog()}));
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(("PUBLISH_TO=" + repository_.baseUrl() + "\n").toUtf8());
        env.close();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));

        // An Intel machine, whatever this one is.
        QFile uname(tools_.filePath(QStringLiteral("uname")));
        QVERIFY(uname.open(QIODevice::WriteOnly));
        uname.write("#!/bin/sh\necho x86_64\n");
        uname.close();
        QFile::setPermissions(uname.fileName(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (tools_.path() + ":" + qgetenv("PATH")).toUtf8());
        pkg_local_services::CpuArchitectureService::resetForTesting();

        QVERIFY(QDir().mkpath(downloads()));
        pkg_core::ZMPaths::resetForTesting();
        ZMPubDevVersion::setCheckDelayMs(0);

        skarvel::setApplicationIdentity();
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        QSettings().clear();
        pkg_widgets::installThemeBridge();

        fixture_.add(QStringLiteral("Suite.app"), QStringLiteral("tool_suite"),
                     QStringLiteral("Tools - suite"), QStringLiteral("2.0.0"));
        fixture_.add(QStringLiteral("Other.app"), QStringLiteral("other"),
                     QStringLiteral("Tools - other"), QStringLiteral("1.0.0"));
        fixture_.add(QStringLiteral("Photos.app"), QStringLiteral("photos"),
                     QStringLiteral("Viewer - photos"), QStringLiteral("1.0.0"));
        window_.reset(skarvel::buildApplicationTree(application_, fixture_.root()));
        window_->resize(600, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanupTestCase() {
        window_.reset();
        repository_.stop();
        ZMPubDevVersion::setCheckDelayMs(5000);
    }

    // Only the expanded section's tiles check; the newer version reaches the download
    // button through the check, and the button's download shows its progress.
    void expandedTilesCheckAndOfferTheDownload() {
        // Before anything is expanded only the footer checks (the program itself).
        QCOMPARE(checkedPackages(page()), QStringList{QStringLiteral("skarvel")});

        CatalogueSection* tools = page()->section(QStringLiteral("Tools"));
        QTRY_VERIFY(tools->header()->isVisible() && tools->header()->height() > 0);
        QTest::mouseClick(tools->header(), Qt::LeftButton);
        QVERIFY(tools->isExpanded());
        QCOMPARE(tools->tiles().size(), 2);
        AppWidget* other = tools->tiles().at(0);
        AppWidget* suite = tools->tiles().at(1);
        QCOMPARE(suite->app().name(), QStringLiteral("tool_suite"));
        QTRY_COMPARE(checkedPackages(page()), (QStringList{"other", "skarvel", "tool_suite"}));

        // The suite is behind: its link, then its download button with the version found.
        QTRY_VERIFY_WITH_TIMEOUT(versionCheckOf(suite)->link() != nullptr, 15000);
        QCOMPARE(versionCheckOf(suite)->link()->text(), QStringLiteral("Download 2.1.0"));
        QCOMPARE(suite->controller().latestVersion(), QStringLiteral("2.1.0"));
        DownloadButton* button = suite->view()->downloadButton();
        QCOMPARE(button->latestVersion(), QStringLiteral("2.1.0"));
        QTRY_VERIFY(button->isVisible());
        // The other one is up to date: checked, nothing offered.
        QTRY_VERIFY_WITH_TIMEOUT(versionCheckOf(other)->check() != nullptr &&
                                     versionCheckOf(other)->check()->isFinished(),
                                 15000);
        QCOMPARE(versionCheckOf(other)->check()->result().error, QString());
        QVERIFY(versionCheckOf(other)->link() == nullptr);
        QCOMPARE(other->controller().latestVersion(), QStringLiteral("1.0.0"));

        // A slow download: the icon gives way to the ring with the percentage, then comes
        // back.
        QStringList shown;  // the ring's texts while the bytes came
        QObject watching;   // ends the connection with this function
        connect(&button->model(), &skarvel::DownloadModel::changed, &watching, [&shown, button] {
            if (button->percentLabel()->isVisible()) {
                shown << button->percentLabel()->text();
            }
        });
        QSignalSpy finished(button, &DownloadButton::downloadFinished);
        QTest::mouseClick(button->button(), Qt::LeftButton);
        QTRY_VERIFY(button->indicator()->isVisible() && button->percentLabel()->isVisible());
        QVERIFY(!button->button()->isVisible());
        QVERIFY(finished.wait(30000));
        const auto outcome = finished.at(0).at(0).value<skarvel::DownloadOutcome>();
        QCOMPARE(outcome.kind, pkg_platform::FailureKind::none);
        QCOMPARE(outcome.error, QString());
        const QString target = QDir(downloads()).filePath("Tools - suite Installer-2.1.0.dmg");
        QCOMPARE(outcome.path, target);
        QTRY_VERIFY(button->button()->isVisible());
        QVERIFY(!button->indicator()->isVisible());
        QVERIFY(!button->percentLabel()->isVisible());
        QCOMPARE(readFile(target), kInstaller);
        QCOMPARE(desktop_.opened, QStringList{target});
        // The percentage grew step by step while the bytes came.
        QList<int> underWay;
        for (const QString& text : std::as_const(shown)) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^(\\d{1,3}) %$")).match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const int percent = match.captured(1).toInt();
            if (percent > 0 && percent < 100 && !underWay.contains(percent)) {
                underWay << percent;
            }
        }
        QVERIFY2(underWay.size() >= 2, qPrintable(shown.join(u',')));
        QVERIFY2(std::is_sorted(underWay.begin(), underWay.end()), qPrintable(shown.join(u',')));

        // Collapsed, the Viewer section made no tile; the page's background check asked for
        // it once, and the tile's question was not asked a second time.
        QVERIFY(!page()->section(QStringLiteral("Viewer"))->isExpanded());
        QVERIFY(!checkedPackages(page()).contains(QStringLiteral("photos")));
        QTRY_COMPARE(requests("photos"), 1);
        QCOMPARE(requests("tool_suite"), 1);
    }

    // A refresh makes new checks: a version published meanwhile reaches the link and the
    // download button.
    void refreshChecksAgain() {
        repository_.publish("tool_suite", "2.2.0", "Tools - suite");
        repository_.addInstallers("tool_suite", "2.2.0", "Tools - suite", kInstaller);
        CatalogueSection* tools = page()->section(QStringLiteral("Tools"));
        QVERIFY(tools->isExpanded());
        const QPointer<ZMPubDevVersion> before = versionCheckOf(tools->tiles().at(1));

        QSignalSpy refreshed(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QVERIFY(refreshed.wait());
        QCOMPARE(page()->scanGeneration(), 2);
        QTRY_VERIFY(before.isNull());
        AppWidget* suite = tools->tiles().at(1);
        QCOMPARE(suite->app().name(), QStringLiteral("tool_suite"));
        QTRY_VERIFY_WITH_TIMEOUT(versionCheckOf(suite)->link() != nullptr, 15000);
        QCOMPARE(versionCheckOf(suite)->link()->text(), QStringLiteral("Download 2.2.0"));
        QCOMPARE(suite->controller().latestVersion(), QStringLiteral("2.2.0"));
        QCOMPARE(suite->view()->downloadButton()->latestVersion(), QStringLiteral("2.2.0"));
        QVERIFY(!checkedPackages(page()).contains(QStringLiteral("photos")));
        QTRY_COMPARE(requests("photos"), 2);
        QCOMPARE(requests("tool_suite"), 2);
    }

    // Skipping from the offer's menu (a right click on the link) hides the link and the
    // download button, keeps the skip in the settings, and the tile says so.
    void skipHidesTheOffer() {
        AppWidget* suite = offeringSuite();
        QVERIFY(suite != nullptr);
        QTRY_VERIFY(offerShown(suite));
        QWidget* link = versionCheckOf(suite)->link();
        const QPoint inside = link->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside, link->mapToGlobal(inside));
        QApplication::sendEvent(link, &click);
        QTRY_VERIFY(suite->updateMenu() != nullptr && suite->updateMenu()->isVisible());
        QAction* skip = suite->updateMenu()->actions().value(0);
        QVERIFY(skip != nullptr);
        QCOMPARE(skip->text(), QStringLiteral("Skip this version"));
        skip->trigger();
        suite->updateMenu()->close();

        QVERIFY(!offerShown(suite));
        QVERIFY(versionCheckOf(suite)->isOfferHidden());
        QCOMPARE(storedSkips(), QStringLiteral(R"({"tool_suite":"2.2.0"})"));
        QCOMPARE(suite->accessibleDescription(), QStringLiteral("Update 2.2.0 skipped"));
        // A tile without an offer has no menu.
        AppWidget* other = page()->section(QStringLiteral("Tools"))->tiles().at(0);
        QCOMPARE(other->app().name(), QStringLiteral("other"));
        QVERIFY(!other->openUpdateMenu(other->mapToGlobal(QPoint(1, 1))));
        QVERIFY(other->updateMenu() == nullptr);
    }

    // A new page with the same settings, as after a restart: the skipped offer stays hidden.
    void skipSurvivesARestart() {
        pkg_core_ui::ZMPreferences::flush();
        QCOMPARE(QSettings().value(skarvel::SkippedUpdates::kKey).toString(),
                 QStringLiteral(R"({"tool_suite":"2.2.0"})"));
        window_.reset(skarvel::buildApplicationTree(application_, fixture_.root()));
        window_->resize(600, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        AppWidget* suite = offeringSuite();
        QVERIFY(suite != nullptr);
        QTRY_VERIFY(versionCheckOf(suite)->check()->isFinished());
        QCOMPARE(suite->controller().latestVersion(), QStringLiteral("2.2.0"));
        QVERIFY(!offerShown(suite));
        QVERIFY(versionCheckOf(suite)->isOfferHidden());
    }

    // "Show skipped update", from the menu key, offers the version again.
    void showSkippedUpdateRestores() {
        AppWidget* suite = offeringSuite();
        QVERIFY(suite != nullptr);
        QVERIFY(!offerShown(suite));
        takeMenuEntry(suite, QStringLiteral("Show skipped update"), Qt::Key_Menu);
        QTRY_VERIFY(offerShown(suite));
        QCOMPARE(storedSkips(), QStringLiteral("{}"));
        QCOMPARE(suite->accessibleDescription(), QStringLiteral("Download 2.2.0 available"));
    }

    // Skipped from the keyboard (Shift+F10), then a newer version is published: it offers.
    void newerVersionOffersAgain() {
        AppWidget* suite = offeringSuite();
        QVERIFY(suite != nullptr);
        takeMenuEntry(suite, QStringLiteral("Skip this version"), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(!offerShown(suite));
        QCOMPARE(storedSkips(), QStringLiteral(R"({"tool_suite":"2.2.0"})"));

        repository_.publish("tool_suite", "2.3.0", "Tools - suite");
        repository_.addInstallers("tool_suite", "2.3.0", "Tools - suite", kInstaller);
        QSignalSpy refreshed(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        page()->refreshArea()->refresh();
        QVERIFY(refreshed.wait());
        suite = offeringSuite();
        QVERIFY(suite != nullptr);
        QCOMPARE(versionCheckOf(suite)->link()->text(), QStringLiteral("Download 2.3.0"));
        QTRY_VERIFY(offerShown(suite));
        // The skip of the older version is kept; it covers that version only.
        QCOMPARE(storedSkips(), QStringLiteral(R"({"tool_suite":"2.2.0"})"));
    }

    // Whatever stands in the key, what is no object of version texts skips nothing.
    void unusableSkipsReadAsNone_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{tool_suite: 2.3.0");
        QTest::newRow("an array") << QStringLiteral(R"(["tool_suite","2.3.0"])");
        QTest::newRow("a text") << QStringLiteral(R"("tool_suite")");
        QTest::newRow("a number as version") << QStringLiteral(R"({"tool_suite":230})");
        QTest::newRow("empty") << QString();
        QTest::newRow("huge") << QStringLiteral(R"({"tool_suite":"2.3.0","x":")") +
                                     QString(200000, u'x') + QStringLiteral(R"("})");
    }
    void unusableSkipsReadAsNone() {
        QFETCH(QString, stored);
        pkg_core_ui::ZMPreferences::set(skarvel::SkippedUpdates::kKey, stored);
        QVERIFY(!skarvel::SkippedUpdates::isSkipped(QStringLiteral("tool_suite"),
                                                    QStringLiteral("2.3.0")));
        QVERIFY(skarvel::SkippedUpdates::read().empty());
        QSignalSpy refreshed(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        page()->refreshArea()->refresh();
        QVERIFY(refreshed.wait());
        AppWidget* suite = offeringSuite();
        QVERIFY(suite != nullptr);
        QTRY_VERIFY(offerShown(suite));
        // A skip from the menu replaces what was there.
        takeMenuEntry(suite, QStringLiteral("Skip this version"), Qt::Key_Menu);
        QCOMPARE(storedSkips(), QStringLiteral(R"({"tool_suite":"2.3.0"})"));
        QVERIFY(!offerShown(suite));
    }

    // Which offers a skip covers.
    void skipCovers_data() {
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("covered");
        QTest::newRow("the same") << "1.8.0"
                                  << "1.8.0" << true;
        QTest::newRow("older") << "1.8.0"
                               << "1.7.9" << true;
        QTest::newRow("newer patch") << "1.8.0"
                                     << "1.8.1" << false;
        QTest::newRow("numbers, not texts") << "1.9.0"
                                            << "1.10.0" << false;
        QTest::newRow("release after its pre-release") << "1.8.0-beta"
                                                       << "1.8.0" << false;
        QTest::newRow("skipped no version, same text") << "latest"
                                                       << "latest" << true;
        QTest::newRow("skipped no version, other text") << "latest"
                                                        << "1.8.0" << false;
        QTest::newRow("nothing offered") << ""
                                         << "" << false;
    }
    void skipCovers() {
        QFETCH(QString, skipped);
        QFETCH(QString, offered);
        QFETCH(bool, covered);
        QCOMPARE(skarvel::SkippedUpdates::covers(skipped, offered), covered);
    }
};

SKARVEL_TEST_MAIN(TestTileUpdates)
#include "test_tile_updates.moc"
