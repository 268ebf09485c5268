/*
 * Runs the program's real window against a local package repository and checks how found updates
 * reach the summary bar, the window title, the badge, the tray and the notifications.
 * initTestCase() publishes the packages, starts the server, swaps in a recording surface and opens
 * the window last. Qt Test runs the slots in the order they are declared, and they share one
 * repository, one settings store and the open window, so a slot depends on what the earlier ones
 * left behind. Three updates must still be open when the downloads start, for example. The slots
 * from intervalFromTheSetting() on call the models' static functions and leave the window alone.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "application/application_impl.h"
#include "application/startup.h"
#include "catalogue_fixture.h"
#include "file_fixtures.h"
#include "models/available_updates.h"
#include "models/download_batch.h"
#include "models/download_register.h"
#include "models/skipped_updates.h"
#include "models/update_notices.h"
#include "pages/my_page.h"
#include "pages/page_updates.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/filesystem/zm_paths.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/services/zm_update_checks.h"
#include "pkg_widgets/widgets/blink_text.h"
#include "recording_desktop_actions.h"
#include "repository_fixture.h"
#include "services/update_surface.h"
#include "skarvel_test_main.h"
#include "widgets/app_widget.h"
#include "widgets/catalogue_section.h"
#include "widgets/updates_summary.h"

using pkg_widgets::ZMPubDevVersion;
using skarvel::AvailableUpdate;
using skarvel::CatalogueSection;
using skarvel::MyPage;
using skarvel::PageUpdates;
using skarvel::UpdateNotices;

using file_fixtures::downloads;
using file_fixtures::readFile;

namespace {

// 8 KiB: the slow download sends 1 KiB every 100 ms, so each transfer is seen under way.
const QByteArray kInstaller(8 * 1024, 'i');

// Stands in for the tray, the badge and the notifications; records what the page asked.
struct SurfaceLog {
    // Values are appended in the order the page sends them, so the tests read last() for the state
    // now and compare the whole list only for notices.
    QList<int> badges;
    QList<int> trays;
    QStringList notices;
    // Callbacks of the surface made last; a new window's surface replaces those of the one before.
    skarvel::UpdateSurface::Actions actions;
};

// Writes into a log it does not own. The log outlives the surface, so entries survive when the
// window, and the surface with it, is replaced.
class RecordingSurface final : public skarvel::UpdateSurface {
public:
    // Hands the page's callbacks to the log, which lets a test trigger a tray action without a
    // tray.
    RecordingSurface(SurfaceLog& log, Actions actions) : log_(log) {
        log_.actions = std::move(actions);
    }
    void setBadge(int count) override { log_.badges << count; }
    void setTray(int count, const QString&) override { log_.trays << count; }
    bool notify(const QString&, const QString& text) override {
        log_.notices << text;
        return true;
    }

private:
    SurfaceLog& log_;
};

// The name goes into the path and the title too: app("one") is /Applications/one.app, titled
// "Tools - one", at version 1.0.0. Updates are matched by name, while notification texts show the
// title.
skarvel::AppInfo app(const QString& name, const QString& version = QStringLiteral("1.0.0")) {
    return skarvel::AppInfo(QStringLiteral("/Applications/%1.app").arg(name), QColor(Qt::blue),
                            QStringLiteral("Tools - ") + name, name, version);
}

// An answer from a repository that was reached. An installer file is named only when the update is
// offered, so offered = false gives a newer version that cannot be downloaded.
pkg_widgets::ZMVersionCheckResult offer(const QString& name, const QString& installed,
                                        const QString& latest, bool offered = true) {
    pkg_widgets::ZMVersionCheckResult result;
    result.package = name;
    result.installed = installed;
    result.latest = latest;
    result.offered = offered;
    result.installerFile = offered ? QStringLiteral("x.dmg") : QString();
    result.reached = true;
    return result;
}

// Turns updates into text such as "one 2.0.0" and keeps their order, so a comparison checks the
// order as well.
QStringList namesOf(const std::vector<AvailableUpdate>& updates) {
    QStringList names;
    for (const AvailableUpdate& update : updates) {
        names << update.app.name() + u' ' + update.version;
    }
    return names;
}

}  // namespace

// The page's updates as a user meets them: every listed application checked without opening
// a section, the count in the bar, the title and the tray, Download all, and one notification
// per new version.
class TestPageUpdates : public QObject {
    Q_OBJECT

    RepositoryFixture repository_;
    // Becomes the current directory in initTestCase(), because dart_zm.env is written here; the
    // server's access log lies here too.
    QTemporaryDir workingFolder_;
    skarvel::ApplicationImpl application_;
    CatalogueFixture fixture_;
    RecordingDesktopActions desktop_;
    SurfaceLog surface_;
    // A second top-level window that takes the activation away from the program's window.
    QWidget elsewhere_;
    // Declared last and so destroyed first, while the application, the fixture and the surface log
    // it works with still exist.
    std::unique_ptr<QWidget> window_;

    // Looked up on every call, because openWindow() replaces the whole tree and a kept pointer
    // would dangle.
    MyPage* page() const { return window_->findChild<MyPage*>(); }
    PageUpdates* updates() const { return page()->updates(); }

    QString accessLog() const { return workingFolder_.filePath(QStringLiteral("access.log")); }
    // Counts the log lines that equal the target followed by " -". The whole line must match, so a
    // request for a longer path below the same package is not counted. A log that cannot be opened
    // counts as 0.
    int requests(const QString& target) const {
        QFile log(accessLog());
        if (!log.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return int(
            QString::fromUtf8(log.readAll()).split(u'\n').count(target + QStringLiteral(" -")));
    }

    // The program's window, shown but not the active one (the user is elsewhere), so that a
    // notification may be shown.
    void openWindow() {
        // The new tree is built before reset() deletes the old one, so on a second call both exist
        // for a moment.
        window_.reset(skarvel::buildApplicationTree(application_, fixture_.root()));
        window_->resize(900, 700);
        window_->show();
        // A failed check in a helper like this one leaves only the helper; the slot that called it
        // goes on, with the failure recorded.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        activateElsewhere();
    }

    void activateElsewhere() {
        elsewhere_.show();
        elsewhere_.activateWindow();
        // The window system changes the activation asynchronously, so the state is polled rather
        // than read once.
        QTRY_VERIFY(!window_->isActiveWindow());
    }

    void activateProgram() {
        window_->activateWindow();
        QTRY_VERIFY(window_->isActiveWindow());
    }

    // The message bar shown now, wherever over the window.
    pkg_application_scaffold::ZMMessageBar* messageBar() const {
        // Bars that are hidden but not yet deleted are still children of the window, hence the
        // visibility test. Null means no bar is on screen.
        for (auto* bar : window_->findChildren<pkg_application_scaffold::ZMMessageBar*>()) {
            if (bar->isVisible()) {
                return bar;
            }
        }
        return nullptr;
    }

    // Not running is also true before the first round has begun, so started() must be above 0 as
    // well. Once a round has run, this no longer tells a later round from an earlier one; slots
    // that call checkAgain() therefore wait on isRunning() alone.
    void roundDone() {
        QTRY_VERIFY_WITH_TIMEOUT(
            !updates()->checks().isRunning() && updates()->checks().started() > 0, 15000);
    }

private slots:
    // The order matters: the server, dart_zm.env, the current directory, the surface factory and
    // the cleared settings must all be in place before openWindow(), since the window's first
    // round of checks already uses them.
    void initTestCase() {
        repository_.publish("skarvel", "1.1.19", "Skarvel");
        for (const char* name : {"alpha", "beta", "gamma"}) {
            repository_.publish(name, "2.0.0", QStringLiteral("Tools - ") + name);
            repository_.addInstallers(name, "2.0.0", QStringLiteral("Tools - ") + name, kInstaller);
        }
        // The one package without anything newer: four applications are added to the catalogue
        // below and three updates are counted.
        repository_.publish("current", "1.0.0", "Viewer - current");
        // At 1 KiB every 100 ms an 8 KiB installer takes about 0.8 s, long enough to see two
        // transfers overlap and to cancel one halfway. The access log is what requests() reads.
        QVERIFY(repository_.start({"--slow-download", "--access-log", accessLog()}));
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(("PUBLISH_TO=" + repository_.baseUrl() + "\n").toUtf8());
        // Closing flushes the buffered line to disk, so that the program finds it when it reads
        // the file.
        env.close();
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        QVERIFY(QDir().mkpath(downloads()));
        pkg_core::ZMPaths::resetForTesting();
        // The delay is static and holds for the whole process; at 0 the checks start without a
        // wait. cleanupTestCase() sets it to 5000 again.
        ZMPubDevVersion::setCheckDelayMs(0);
        // The lambda captures this test object, so the factory must be taken out again before the
        // object goes.
        skarvel::UpdateSurface::installFactory([this](skarvel::UpdateSurface::Actions actions) {
            return std::make_unique<RecordingSurface>(surface_, std::move(actions));
        });
        skarvel::setApplicationIdentity();
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        // Default QSettings choose their store by the organization and application names, so both
        // are set first. Clearing the store keeps skips and told versions of an earlier run from
        // changing the counts.
        QSettings().clear();
        pkg_widgets::installThemeBridge();

        for (const char* name : {"alpha", "beta", "gamma"}) {
            fixture_.add(QString::fromLatin1(name) + QStringLiteral(".app"),
                         QString::fromLatin1(name), QStringLiteral("Tools - ") + name);
        }
        fixture_.add(QStringLiteral("Current.app"), QStringLiteral("current"),
                     QStringLiteral("Viewer - current"));
        openWindow();
    }

    // The window goes first, while the factory and the server it used are still there.
    void cleanupTestCase() {
        window_.reset();
        skarvel::UpdateSurface::installFactory({});
        repository_.stop();
        ZMPubDevVersion::setCheckDelayMs(5000);
    }

    // No section is open, yet every application was asked about once: the bar, the title,
    // the badge and the tray say three, and one notification tells of all three.
    void countsWithoutOpeningASection() {
        roundDone();
        for (CatalogueSection* section : page()->sections()) {
            // The frequently used section is the one that may be open from the start.
            QVERIFY(!section->isExpanded() || section == page()->frequentlyUsedSection());
        }
        QCOMPARE(updates()->count(), 3);
        // The application without an update was asked about too, and exactly once.
        QCOMPARE(requests("GET /api/packages/current"), 1);
        QCOMPARE(window_->windowTitle(), QStringLiteral("Skarvel \u2014 3 updates"));
        QVERIFY(updates()->summary()->isVisibleTo(window_.get()));
        QCOMPARE(updates()->summary()->label()->text(), QStringLiteral("3 updates"));
        QVERIFY(updates()->summary()->downloadAllButton()->isVisibleTo(window_.get()));
        // Only the last value counts; lower numbers may have been sent while the round was still
        // running.
        QCOMPARE(surface_.badges.last(), 3);
        QCOMPARE(surface_.trays.last(), 3);
        QCOMPARE(surface_.notices,
                 QStringList{QStringLiteral("3 updates are available: Tools - alpha 2.0.0, Tools "
                                            "- beta 2.0.0, Tools - gamma 2.0.0.")});
    }

    // A tile made now takes the known answer at once, without asking again and without the
    // wait a check of its own would have.
    void laterTileUsesTheKnownAnswer() {
        const int before = requests("GET /api/packages/alpha");
        // A check of the tile's own would now start after a minute, far beyond the wait below. A
        // link that appears in time must therefore come from the answer already known, and the
        // unchanged request count confirms it.
        ZMPubDevVersion::setCheckDelayMs(60000);
        CatalogueSection* tools = page()->section(QStringLiteral("Tools"));
        QVERIFY(tools != nullptr);
        tools->setExpanded(true);
        skarvel::AppWidget* alpha = nullptr;
        for (skarvel::AppWidget* tile : tools->tiles()) {
            if (tile->app().name() == QStringLiteral("alpha")) {
                alpha = tile;
            }
        }
        QVERIFY(alpha != nullptr);
        QTRY_VERIFY(alpha->view()->versionCheck()->link() != nullptr);
        QCOMPARE(alpha->view()->versionCheck()->link()->text(), QStringLiteral("Download 2.0.0"));
        QCOMPARE(alpha->controller().latestVersion(), QStringLiteral("2.0.0"));
        QCOMPARE(requests("GET /api/packages/alpha"), before);
        ZMPubDevVersion::setCheckDelayMs(0);
    }

    // A skip takes the update out of the count (and the title); showing it again puts it
    // back. Below two the bar says nothing.
    void skippedUpdatesDoNotCount() {
        // The count goes 3, 2, 1 as alpha and beta are skipped. At 1 the title turns singular and
        // the summary hides, yet the tray still gets the 1.
        skarvel::SkippedUpdates::instance().skip(QStringLiteral("alpha"), QStringLiteral("2.0.0"));
        QTRY_COMPARE(updates()->count(), 2);
        QCOMPARE(window_->windowTitle(), QStringLiteral("Skarvel \u2014 2 updates"));
        skarvel::SkippedUpdates::instance().skip(QStringLiteral("beta"), QStringLiteral("2.0.0"));
        QTRY_COMPARE(updates()->count(), 1);
        QCOMPARE(window_->windowTitle(), QStringLiteral("Skarvel \u2014 1 update"));
        QVERIFY(!updates()->summary()->isVisibleTo(window_.get()));
        QCOMPARE(surface_.trays.last(), 1);
        // Both skips are taken back because the download slots that follow need all three updates.
        skarvel::SkippedUpdates::instance().unskip(QStringLiteral("alpha"));
        skarvel::SkippedUpdates::instance().unskip(QStringLiteral("beta"));
        QTRY_COMPARE(updates()->count(), 3);
    }

    // Download all: at most two at a time, one progress for all, the installers kept and
    // none opened, one bar at the end with Show in folder.
    void downloadAllKeepsEveryInstaller() {
        QStringList progress;
        // Highest number of transfers seen busy at once, sampled whenever the batch reports
        // progress.
        int most = 0;
        QTest::mouseClick(updates()->summary()->downloadAllButton(), Qt::LeftButton);
        skarvel::DownloadBatch* batch = updates()->batch();
        QVERIFY(batch != nullptr);
        // The batch exists as soon as the click returns, so the spy and the listener below are
        // attached before the transfers proceed in the event loop.
        QSignalSpy ended(batch, &skarvel::DownloadBatch::finished);
        connect(batch, &skarvel::DownloadBatch::progressed, this, [&] {
            const QString text = updates()->summary()->label()->text();
            // Many progress signals carry the same text; only changes are kept.
            if (progress.isEmpty() || progress.last() != text) {
                progress << text;
            }
            int busy = 0;
            for (const char* name : {"alpha", "beta", "gamma"}) {
                const skarvel::DownloadModel* model =
                    page()->downloads().find(QString::fromLatin1(name), QStringLiteral("2.0.0"));
                // A download that has not been started has no model yet and counts as not busy.
                busy += model != nullptr && model->isBusy() ? 1 : 0;
            }
            most = std::max(most, busy);
        });
        QVERIFY(updates()->summary()->cancelButton()->isVisibleTo(window_.get()));
        QVERIFY(ended.wait(60000));
        // Exactly 2 proves both sides: two transfers do run side by side, and the third waits for
        // a free place.
        QCOMPARE(most, 2);
        QVERIFY2(progress.contains(QStringLiteral("Downloading 1 of 3")),
                 qPrintable(progress.join(u',')));
        QVERIFY2(progress.contains(QStringLiteral("Downloading 3 of 3")),
                 qPrintable(progress.join(u',')));
        for (const char* name : {"alpha", "beta", "gamma"}) {
            QDir folder(downloads());
            const QStringList files =
                folder.entryList({QStringLiteral("Tools - %1 Installer*-2.0.0.dmg").arg(name)});
            // One match per name: a second copy or a missing file would fail here, and the content
            // is then compared byte for byte.
            QCOMPARE(files.size(), 1);
            QFile file(folder.filePath(files.first()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), kInstaller);
        }
        QVERIFY(desktop_.opened.isEmpty());
        QCOMPARE(desktop_.quarantined.size(), 3);
        auto* bar = messageBar();
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->text(), QStringLiteral("Saved 3 installers in Downloads"));
        QVERIFY(bar->actionButton() != nullptr);
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Show in folder"));
        QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
        // One click reveals one path, although three installers were saved.
        QCOMPARE(desktop_.revealed.size(), 1);
        QVERIFY(desktop_.revealed.first().startsWith(downloads()));
        QTRY_VERIFY(updates()->summary()->downloadAllButton()->isVisibleTo(window_.get()));
        // Still three: saving an installer does not change the installed version, so the updates
        // stay open.
        QCOMPARE(updates()->summary()->label()->text(), QStringLiteral("3 updates"));
    }

    // Cancel stops the whole download: nothing more starts, nothing is kept.
    void cancelStopsTheWholeDownload() {
        // Removes the installers saved by the slot before, since this one ends by requiring an
        // empty folder. Hidden files are included in both places, so a partial file under a hidden
        // name would be noticed.
        for (const QString& file : QDir(downloads()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(QDir(downloads()).filePath(file));
        }
        updates()->downloadAll();
        skarvel::DownloadBatch* batch = updates()->batch();
        QVERIFY(batch != nullptr);
        QSignalSpy ended(batch, &skarvel::DownloadBatch::finished);
        // Waits for the first bytes, so that the cancel hits a transfer under way and not one
        // still to begin.
        QTRY_VERIFY(batch->model(0) != nullptr && batch->model(0)->received() > 0);
        QTest::mouseClick(updates()->summary()->cancelButton(), Qt::LeftButton);
        QVERIFY(ended.wait(30000));
        QCOMPARE(batch->saved(), 0);
        // With two at a time, the third model is made only when a place becomes free. Null shows
        // that the cancel did not let it start.
        QVERIFY(batch->model(2) == nullptr);
        QCOMPARE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList());
        auto* bar = messageBar();
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->text(),
                 QStringLiteral("Saved 0 of 3 installers in Downloads; the rest was cancelled"));
    }

    // The tray's Download all is the bar's.
    void trayDownloadsAll() {
        QVERIFY(surface_.actions.downloadAll);
        surface_.actions.downloadAll();
        QVERIFY(updates()->batch() != nullptr && updates()->batch()->isRunning());
        updates()->cancelDownloadAll();
        // Either outcome will do, the batch gone or merely stopped; what matters is that no
        // download runs on into the next slot.
        QTRY_VERIFY(updates()->batch() == nullptr || !updates()->batch()->isRunning());
    }

    // Another round, and a restart, tell of nothing already told; a newer version is told
    // of once.
    void noticeOncePerVersion() {
        surface_.notices.clear();
        updates()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!updates()->checks().isRunning(), 15000);
        QVERIFY(surface_.notices.isEmpty());

        // Stands for a restart: a new window in the same process with the same settings. What was
        // already told must come from the stored record, and the count of 3 shows that only the
        // notification is held back, not the updates.
        openWindow();
        roundDone();
        QCOMPARE(updates()->count(), 3);
        QVERIFY(surface_.notices.isEmpty());

        repository_.publish("beta", "2.1.0", "Tools - beta");
        repository_.addInstallers("beta", "2.1.0", "Tools - beta", kInstaller);
        updates()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!updates()->checks().isRunning(), 15000);
        // Three updates are open, but the text names beta alone, the only one with a version not
        // yet told.
        QCOMPARE(surface_.notices, QStringList{QStringLiteral("Tools - beta 2.1.0 is available.")});
        updates()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!updates()->checks().isRunning(), 15000);
        QCOMPARE(surface_.notices.size(), 1);

        // Found while the user looks at the window: the window says it, no notification,
        // neither now nor once the user has gone elsewhere.
        activateProgram();
        repository_.publish("gamma", "2.1.0", "Tools - gamma");
        repository_.addInstallers("gamma", "2.1.0", "Tools - gamma", kInstaller);
        updates()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!updates()->checks().isRunning(), 15000);
        QTRY_COMPARE(window_->windowTitle(), QStringLiteral("Skarvel \u2014 3 updates"));
        activateElsewhere();
        // The window is no longer active in this round, so silence here shows that gamma 2.1.0 was
        // recorded as told while the user was looking.
        updates()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!updates()->checks().isRunning(), 15000);
        QCOMPARE(surface_.notices.size(), 1);
    }

    // The interval of the periodic check follows the preference, read after every round.
    void periodicCheckFollowsTheSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("intervalMs");
        // The setting is in hours: "2" gives 7,200,000 ms, and text that is no number falls back
        // to four hours.
        QTest::newRow("two hours") << "2" << true << 2 * 3600 * 1000;
        QTest::newRow("off") << "0" << false << 0;
        QTest::newRow("garbage: the default") << "soon" << true << 4 * 3600 * 1000;
    }
    void periodicCheckFollowsTheSetting() {
        QFETCH(QString, setting);
        QFETCH(bool, active);
        QFETCH(int, intervalMs);
        pkg_core_ui::ZMPreferences::set(PageUpdates::kIntervalKey, setting);
        // The preference is read after a round, so a new value takes effect only once another
        // round has run.
        updates()->checkAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!updates()->checks().isRunning(), 15000);
        QCOMPARE(updates()->periodicTimer().isActive(), active);
        // With the timer off its interval means nothing, so the 0 in the "off" row is not
        // compared.
        if (active) {
            QCOMPARE(updates()->periodicTimer().interval(), intervalMs);
        }
    }

    void intervalFromTheSetting_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("problem");
        // Unset and empty both give the default of 14,400,000 ms, but only the empty text, in a
        // later row, is reported as a problem.
        QTest::newRow("unset") << std::optional<QString>() << qint64(4 * 3600 * 1000) << false;
        QTest::newRow("zero: never") << std::optional<QString>("0") << qint64(0) << false;
        QTest::newRow("half an hour")
            << std::optional<QString>(" 0.5 ") << qint64(1800 * 1000) << false;
        // 0.0003 hours are 1,080 ms, raised to the minimum of 60,000. Zero is not raised, because
        // it switches the check off.
        QTest::newRow("a second: a minute")
            << std::optional<QString>("0.0003") << qint64(60 * 1000) << false;
        // 87,600 hours are 315,360,000,000 ms, more than an int holds. The result is capped at
        // 2,147,483,647 ms, the longest interval a QTimer with an int takes, a little under 25
        // days.
        QTest::newRow("ten years: the longest wait")
            << std::optional<QString>("87600") << qint64(std::numeric_limits<int>::max()) << false;
        QTest::newRow("negative") << std::optional<QString>("-1") << qint64(4 * 3600 * 1000)
                                  << true;
        QTest::newRow("not a number")
            << std::optional<QString>("nan") << qint64(4 * 3600 * 1000) << true;
        QTest::newRow("empty") << std::optional<QString>("") << qint64(4 * 3600 * 1000) << true;
        QTest::newRow("huge garbage")
            << std::optional<QString>(QString(100000, u'x')) << qint64(4 * 3600 * 1000) << true;
    }
    void intervalFromTheSetting() {
        QFETCH(std::optional<QString>, text);
        QFETCH(qint64, ms);
        QFETCH(bool, problem);
        QString why;
        QCOMPARE(PageUpdates::intervalMsFor(text, &why), ms);
        QCOMPARE(!why.isEmpty(), problem);
        // The 100,000 character row makes this matter: the message must not carry the whole
        // setting.
        QVERIFY(why.size() < 200);
    }

    // Which updates count: offered, not skipped, listed, each package and version once.
    void availableUpdates() {
        QSettings().remove(skarvel::SkippedUpdates::kKey);
        pkg_core_ui::ZMPreferences::set(skarvel::SkippedUpdates::kKey,
                                        QStringLiteral(R"({"skipped":"3.0.0"})"));
        // "copy" is installed at two paths with the same name and version, and must yield one
        // update.
        const std::vector<skarvel::AppInfo> apps{
            app("one"),
            app("two"),
            app("skipped"),
            app("copy"),
            skarvel::AppInfo("/Applications/Copy 2.app", QColor(Qt::blue), "Tools - copy", "copy",
                             "1.0.0"),
            app("old")};
        // Only "one" and "copy" get through. "two" is not offered, "skipped" is skipped at exactly
        // 3.0.0 and "unlisted" has no application. The answer for "old" was given for installed
        // version 0.9.0 while the application is at 1.0.0, so it is out of date and dropped.
        const std::vector<pkg_widgets::ZMVersionCheckResult> answers{
            offer("one", "1.0.0", "2.0.0"),      offer("two", "1.0.0", "2.0.0", false),
            offer("skipped", "1.0.0", "3.0.0"),  offer("copy", "1.0.0", "1.5.0"),
            offer("unlisted", "1.0.0", "9.0.0"), offer("old", "0.9.0", "2.0.0")};
        QCOMPARE(namesOf(skarvel::availableUpdates(apps, answers)),
                 (QStringList{"one 2.0.0", "copy 1.5.0"}));
        QSettings().remove(skarvel::SkippedUpdates::kKey);
    }

    // What a notification tells of: each version once, newer ones again, nothing while the
    // window is active (but remembered), and a stored value that is no object as nothing.
    void notices() {
        pkg_core_ui::ZMPreferences::set(UpdateNotices::kKey, QStringLiteral("[not an object"));
        const std::vector<AvailableUpdate> first{{app("one"), "2.0.0"}, {app("two"), "2.0.0"}};
        QCOMPARE(namesOf(UpdateNotices::take(first, false)),
                 (QStringList{"one 2.0.0", "two 2.0.0"}));
        QCOMPARE(namesOf(UpdateNotices::take(first, false)), QStringList());
        const std::vector<AvailableUpdate> newer{{app("one"), "2.1.0"}, {app("two"), "2.0.0"}};
        // The true says that the window is active: nothing is returned, but one 2.1.0 is recorded,
        // which is why the next call with false returns nothing either.
        QCOMPARE(namesOf(UpdateNotices::take(newer, true)), QStringList());
        QCOMPARE(namesOf(UpdateNotices::take(newer, false)), QStringList());
        const std::vector<AvailableUpdate> third{{app("three"), "1.0.1"}};
        QCOMPARE(namesOf(UpdateNotices::take(third, false)), QStringList{"three 1.0.1"});
        // The call just before listed only "three", yet the entry for "one" is still there: new
        // entries are added to the record and do not replace it.
        QCOMPARE(UpdateNotices::read().at(QStringLiteral("one")), QStringLiteral("2.1.0"));
        QCOMPARE(UpdateNotices::text({{app("one"), "2.1.0"}}),
                 QStringLiteral("Tools - one 2.1.0 is available."));
        // Five updates give the full number but only the first three names, then an ellipsis.
        // Three updates, as in the first round above, are all named.
        std::vector<AvailableUpdate> five;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            five.push_back({app(QString::fromLatin1(name)), "1.0.0"});
        }
        QCOMPARE(UpdateNotices::text(five),
                 QStringLiteral("5 updates are available: Tools - a 1.0.0, Tools - b 1.0.0, "
                                "Tools - c 1.0.0, \u2026."));
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// here; without it the meta-object code would be missing at link time.
SKARVEL_TEST_MAIN(TestPageUpdates)
#include "test_page_updates.moc"
