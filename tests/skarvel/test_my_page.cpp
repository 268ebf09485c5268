/*
 * Drives the program's page through a real window and compares what the page reports with what the
 * test put on disk. A test normally adds application bundles to the fixture folder, calls start to
 * build and show the widget tree, then clicks, types, pulls or scrolls and reads sections, tiles,
 * scan count and footer back. Sections hold entries whether open or closed, while tiles exist only
 * in an open section, so two sets of helpers read them. A repository server started once for the
 * whole run answers version checks and serves an installer. Scans, downloads, mails and clean-up
 * finish on later turns of the event loop, which is why results are often polled or awaited
 * through a signal spy created before the action.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWheelEvent>
#include <QtTest>

#include "application/application_impl.h"
#include "application/startup.h"
#include "application/window_geometry.h"
#include "catalogue_fixture.h"
#include "models/download_model.h"
#include "models/download_register.h"
#include "models/frequently_used_model.h"
#include "pages/my_page.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"
#include "pkg_platform/services/partial_download.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/common/zm_theme_bridge.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "pkg_widgets/widgets/zm_about.h"
#include "pkg_widgets/widgets/zm_build_version_text.h"
#include "pkg_widgets/widgets/zm_circular_progress_indicator.h"
#include "pkg_widgets/widgets/zm_text.h"
#include "pkg_widgets/widgets/zm_text_input.h"
#include "pkg_widgets/widgets/zm_tooltip.h"
#include "recording_desktop_actions.h"
#include "repository_fixture.h"
#include "skarvel_test_main.h"
#include "socket_fixtures.h"
#include "widgets/app_widget.h"
#include "widgets/catalogue_section.h"
#include "widgets/download_button.h"
#include "widgets/list_filter.h"
#include "widgets/outbox_status.h"
#include "widgets/refresh_area.h"
#include "widgets/scan_message.h"

using skarvel::AppWidget;
using skarvel::CatalogueSection;
using skarvel::MyPage;

namespace {

// Keeps the order of the list, so one comparison checks both which sections are there and how they
// are sorted.
QStringList titles(const QList<CatalogueSection*>& sections) {
    QStringList result;
    for (const CatalogueSection* section : sections) {
        result << section->title();
    }
    return result;
}

// Reads the tiles that exist now. A collapsed section has none and gives an empty list; entryNames
// reads a closed section.
QStringList tileTexts(const CatalogueSection* section) {
    QStringList result;
    for (const AppWidget* tile : section->tiles()) {
        result << tile->view()->descriptionText();
    }
    return result;
}

// One wheel event on a scroll area's viewport: pixel delta and phase as from a trackpad,
// or only an angle delta and no phase as from a mouse wheel.
void wheel(QWidget* viewport, Qt::ScrollPhase phase, QPoint pixelDelta, QPoint angleDelta) {
    // QWheelEvent wants the position twice, in the viewport's coordinates and on the screen, so
    // the centre is mapped below.
    const QPointF at = QRectF(viewport->rect()).center();
    QWheelEvent event(at, viewport->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton,
                      Qt::NoModifier, phase, false);
    // Delivered before the call returns, so a caller can read the scroll bar or the pull on its
    // next line. The event stays on the stack, as sendEvent takes no ownership.
    QCoreApplication::sendEvent(viewport, &event);
}

// Writes a file in folder last changed days ago.
bool writeAged(const QDir& folder, const QString& name, const QByteArray& bytes, int days) {
    // The chain below stops at the first failing step and gives false; comparing the count with
    // bytes.size() also catches a short write. With days = 8 the file looks last changed eight
    // days ago.
    QFile file(folder.filePath(name));
    // Flushed first: a later write would make it new again.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.setFileTime(QDateTime::currentDateTime().addDays(-days),
                            QFileDevice::FileModificationTime);
}

// Works on a collapsed section too, because entries do not depend on tiles having been made.
QStringList entryNames(const CatalogueSection* section) {
    QStringList result;
    for (const skarvel::AppInfo& app : section->entries()) {
        result << app.name();
    }
    return result;
}

}  // namespace

// Qt Test runs the private slots in order, with init and cleanup around each one. The members are
// destroyed in reverse order, so the window goes before the repository, the folders and the
// application object it was built with.
class TestMyPage : public QObject {
    Q_OBJECT

    skarvel::ApplicationImpl application_;
    // Replaced by init for each test; its folder is the root that start scans unless another is
    // given.
    std::unique_ptr<CatalogueFixture> fixture_;
    // 20480 equal bytes; the download test compares the arrived file with them byte for byte.
    inline static const QByteArray kPhotosInstaller = QByteArray(20 * 1024, 'p');
    // Becomes the current directory of the process in initTestCase and holds the env file that
    // names the repository. The folder is deleted with this object.
    QTemporaryDir workingFolder_;
    RepositoryFixture repository_;
    // Owns the whole widget tree. Null until start has run, so page() must not be called before
    // that or after cleanup.
    std::unique_ptr<QWidget> window_;

    // Looked up afresh at each call, because a test may tear the window down and call start again,
    // which leaves earlier page pointers dangling.
    MyPage* page() const { return window_->findChild<MyPage*>(); }

    // Four bundles in three groups, the group being the text before " - ". viewer and photos share
    // Viewer; photos has version 2.0.0, older than the 3.0.0 the repository publishes. MEDIA in
    // capitals against media in the viewer's description lets the filter tests show that letter
    // case does not count.
    void addDefaultApplications() {
        fixture_->add(QStringLiteral("Viewer.app"), QStringLiteral("viewer"),
                      QStringLiteral("Viewer - media manager"));
        fixture_->add(QStringLiteral("Photos.app"), QStringLiteral("photos"),
                      QStringLiteral("Viewer - photos"), QStringLiteral("2.0.0"));
        fixture_->add(QStringLiteral("Ledger.app"), QStringLiteral("ledger"),
                      QStringLiteral("Finance - ledger"));
        fixture_->add(QStringLiteral("Mixer.app"), QStringLiteral("mixer"),
                      QStringLiteral("Audio - MEDIA mixer"));
    }

    // Opens the program's window on the fixture folder, with the register as stored.
    void start(const std::optional<QString>& used = std::nullopt, QString root = QString()) {
        // Stored before the tree is built, so that the model finds it when it loads. Without a
        // value the stored register stays as it is, which the restart in
        // startingFromAGroupMovesItIntoFrequentlyUsed relies on.
        if (used) {
            pkg_core_ui::ZMPreferences::set(QStringLiteral("used"), *used);
        }
        // Chosen here because a default argument cannot refer to a non-static member such as
        // fixture_.
        if (root.isEmpty()) {
            root = fixture_->root();
        }
        window_.reset(skarvel::buildApplicationTree(application_, root));
        // The scrolling tests depend on this size: one open tile must fit the window, while thirty
        // must not.
        window_->resize(600, 700);
        window_->show();
        // A failing QVERIFY returns from this helper only. The failure is recorded, but the
        // calling test carries on with its next line.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        auto& model = pkg_state_management::ZMProvider<skarvel::FrequentlyUsedModel>::of(page());
        // The register loads after the window is up, so an early look at the model could take a
        // register that is still loading for an empty one.
        QTRY_VERIFY(model.isLoaded());
        // The list follows the register on a later turn of the event loop.
        if (!model.get().isEmpty()) {
            QTRY_VERIFY(page()->frequentlyUsedSection() != nullptr);
        }
    }

    // Clicks a section's header once the list has laid it out.
    static void clickHeader(CatalogueSection* section) {
        QTRY_VERIFY(section->header()->isVisible() && section->header()->height() > 0);
        QTest::mouseClick(section->header(), Qt::LeftButton);
    }

    // Tiles are made when a section opens and get their height in a later layout pass. The click
    // goes to the middle of the tile, so it waits for a tile that is visible and has a height.
    static void clickTile(AppWidget* tile) {
        QTRY_VERIFY(tile->isVisible() && tile->height() > 0);
        QTest::mouseClick(tile, Qt::LeftButton);
    }

    // Types the text as a user would and returns once the page has taken it over. selectAll makes
    // the new keys replace the old text; without it MEDIA followed by "photos x" would filter for
    // "MEDIAphotos x". An empty text goes through ON_Clear, since keyClicks with no characters
    // sends nothing.
    void filter(const QString& text) {
        QSignalSpy rebuilt(page(), &MyPage::rebuilt);
        page()->listFilter()->input()->field()->setFocus();
        page()->listFilter()->input()->field()->selectAll();
        if (text.isEmpty()) {
            page()->listFilter()->ON_Clear();
        } else {
            QTest::keyClicks(page()->listFilter()->input()->field(), text);
        }
        QTRY_COMPARE(page()->filterText(), text);
    }

private slots:
    void initTestCase() {
        // The repository the page's version checks ask; its installer comes slowly, so that
        // a download is still running while the list changes around it.
        repository_.publish("photos", "3.0.0", "Viewer - photos");
        repository_.addInstallers("photos", "3.0.0", "Viewer - photos", kPhotosInstaller);
        // Has to run before the env file is written, as the file takes its address from baseUrl().
        QVERIFY(repository_.start({"--slow-download"}));
        QFile env(workingFolder_.filePath("dart_zm.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(("PUBLISH_TO=" + repository_.baseUrl() + "\n").toUtf8());
        // Closing flushes the line to disk before the folder becomes the current directory.
        env.close();
        // Holds for the rest of the run, so relative paths in later tests start from this folder.
        QVERIFY(QDir::setCurrent(workingFolder_.path()));
        skarvel::setApplicationIdentity();
        // Comes after setApplicationIdentity so that this organization name is the one that stays.
        // init clears the default QSettings, and their place follows from the application's
        // identity.
        QCoreApplication::setOrganizationName(QStringLiteral("ZelmorTest"));
        pkg_widgets::installThemeBridge();
    }

    // Runs before each test and before each data row. Empty settings and a new fixture folder keep
    // a test from seeing what an earlier one stored, installed or launched.
    void init() {
        QSettings().clear();
        fixture_ = std::make_unique<CatalogueFixture>();
    }

    // Also runs after a failed test. The window goes first, because its page was opened on the
    // fixture's folder.
    void cleanup() {
        window_.reset();
        fixture_.reset();
    }

    void firstRunShowsGroupsCollapsed() {
        addDefaultApplications();
        start();
        QCOMPARE(page()->scanGeneration(), 1);
        // Without a stored register there is no section at all; a register that names nothing
        // installed gives an empty one, as the last row of frequentlyUsed_data shows.
        QVERIFY(page()->frequentlyUsedSection() == nullptr);
        // Groups in the order of their first application by description.
        QCOMPARE(titles(page()->sections()), (QStringList{"Audio", "Finance", "Viewer"}));
        for (CatalogueSection* section : page()->sections()) {
            QVERIFY(!section->isExpanded());
            QVERIFY(section->tiles().isEmpty());
        }
        // Entries are there although the section is closed and has no tiles. They follow the
        // descriptions: "Viewer - media manager" comes before "Viewer - photos", although photos
        // sorts before viewer by name.
        QCOMPARE(entryNames(page()->section(QStringLiteral("Viewer"))),
                 (QStringList{"viewer", "photos"}));
    }

    void expandMakesTilesCollapseDropsThem() {
        addDefaultApplications();
        start();
        CatalogueSection* viewer = page()->section(QStringLiteral("Viewer"));
        clickHeader(viewer);
        QVERIFY(viewer->isExpanded());
        // Inside its group a tile drops the group and starts with a capital: "Viewer - media
        // manager" becomes "Media manager".
        QCOMPARE(tileTexts(viewer), (QStringList{"Media manager", "Photos"}));
        // Tiles are indented by 24 pixels within their parent widget.
        QCOMPARE(viewer->tiles().first()->x(), 24);
        // A QPointer turns null when its object is destroyed, so the check below tells a deleted
        // tile from a hidden one.
        const QPointer<AppWidget> tile = viewer->tiles().first();
        // Space on the header toggles the section just as a click does.
        QTest::keyClick(viewer->header(), Qt::Key_Space);
        QVERIFY(!viewer->isExpanded());
        QVERIFY(tile.isNull());
        QVERIFY(viewer->tiles().isEmpty());
    }

    void frequentlyUsed_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("entries");
        // viewer has the larger number and is stored first, yet ledger is expected first, so an
        // order by number or by position in the register would fail this row.
        QTest::newRow("installed names, alphabetically")
            << R"({"viewer":1700000000002,"ledger":1700000000001})"
            << QStringList{"ledger", "viewer"};
        QTest::newRow("uninstalled name gives no entry")
            << R"({"gone":1700000000002,"mixer":1700000000001})" << QStringList{"mixer"};
        // Keeps apart a register without installed names, which shows the section empty, from no
        // register, which shows no section.
        QTest::newRow("nothing installed: shown empty")
            << R"({"gone":1700000000002})" << QStringList{};
    }

    void frequentlyUsed() {
        QFETCH(QString, stored);
        QFETCH(QStringList, entries);
        addDefaultApplications();
        start(stored);
        CatalogueSection* top = page()->frequentlyUsedSection();
        QVERIFY(top != nullptr);
        QCOMPARE(page()->sections().first(), top);
        QCOMPARE(top->title(), QStringLiteral("Frequently used"));
        QCOMPARE(entryNames(top), entries);
        clickHeader(top);
        QVERIFY(top->isExpanded());
        // One tile for each entry; in the last row both counts are 0 and the loop below checks
        // nothing.
        QCOMPARE(top->tiles().size(), entries.size());
        // The whole description in this section, group and all.
        const QHash<QString, QString> whole{{"viewer", "Viewer - media manager"},
                                            {"photos", "Viewer - photos"},
                                            {"ledger", "Finance - ledger"},
                                            {"mixer", "Audio - MEDIA mixer"}};
        for (AppWidget* tile : top->tiles()) {
            // The tiles carry a group title of their own, which differs from the section's title
            // "Frequently used".
            QCOMPARE(tile->groupTitle(), QStringLiteral("Top 10"));
            // A name not in the table gives an empty string, so an unexpected tile fails here.
            QCOMPARE(tile->view()->descriptionText(), whole.value(tile->app().name()));
        }
    }

    void filterNarrowsBothKindsOfSection() {
        addDefaultApplications();
        start(R"({"viewer":1700000000002,"ledger":1700000000001})");
        // Matches "Viewer - media manager" and "Audio - MEDIA mixer". photos stays in the Viewer
        // group's catalogue but not in its filtered entries, and ledger leaves both of its
        // sections.
        filter(QStringLiteral("MEDIA"));
        // Descriptions only, any letter case; Finance has nothing left and goes.
        QCOMPARE(titles(page()->sections()), (QStringList{"Frequently used", "Audio", "Viewer"}));
        QCOMPARE(entryNames(page()->frequentlyUsedSection()), QStringList{"viewer"});
        QCOMPARE(entryNames(page()->section(QStringLiteral("Viewer"))), QStringList{"viewer"});
        QCOMPARE(entryNames(page()->section(QStringLiteral("Audio"))), QStringList{"mixer"});

        // "Viewer - photos" contains photos but not the whole text, so a filter that accepted a
        // match on either word would fail here. The groups go, while Frequently used stays with no
        // entries.
        filter(QStringLiteral("photos x"));
        QCOMPARE(titles(page()->sections()), QStringList{"Frequently used"});
        QVERIFY(entryNames(page()->frequentlyUsedSection()).isEmpty());

        filter(QString());
        QCOMPARE(titles(page()->sections()),
                 (QStringList{"Frequently used", "Audio", "Finance", "Viewer"}));
    }

    void filterKeepsAGroupAsTheUserLeftIt() {
        addDefaultApplications();
        start();
        clickHeader(page()->section(QStringLiteral("Finance")));
        filter(QStringLiteral("media"));
        QVERIFY(page()->section(QStringLiteral("Finance")) == nullptr);
        filter(QString());
        // Fetched again, because the section was gone while the filter hid it and an earlier
        // pointer may no longer be valid.
        CatalogueSection* finance = page()->section(QStringLiteral("Finance"));
        // Nothing was clicked since the filter was cleared, so the open state outlived the
        // section's absence, and its tiles are made again.
        QVERIFY(finance->isExpanded());
        QCOMPARE(tileTexts(finance), QStringList{"Ledger"});
    }

    void startingFromAGroupMovesItIntoFrequentlyUsed() {
        addDefaultApplications();
        start();
        CatalogueSection* viewer = page()->section(QStringLiteral("Viewer"));
        clickHeader(viewer);
        // The last tile is photos, as "Media manager" sorts before "Photos".
        clickTile(viewer->tiles().last());
        // The launch is reported some time after the click, hence the polling.
        QTRY_COMPARE(fixture_->launches(), QStringList{"photos"});
        QTRY_VERIFY(page()->frequentlyUsedSection() != nullptr);
        QCOMPARE(entryNames(page()->frequentlyUsedSection()), QStringList{"photos"});
        // Shown twice: in its group and in Frequently used; both start it.
        CatalogueSection* top = page()->frequentlyUsedSection();
        clickHeader(top);
        clickTile(top->tiles().first());
        QTRY_COMPARE(fixture_->launches(), (QStringList{"photos", "photos"}));

        // The register survives a restart.
        window_.reset();
        start();
        // photos was started twice but is listed once.
        QCOMPARE(entryNames(page()->frequentlyUsedSection()), QStringList{"photos"});
    }

    void refreshRescansAndKeepsLearntVersions() {
        addDefaultApplications();
        // gone is not installed. It keeps an empty Frequently used section on the page, which the
        // last part of this test expects.
        start(R"({"gone":1700000000002})");
        CatalogueSection* viewer = page()->section(QStringLiteral("Viewer"));
        clickHeader(viewer);
        QVERIFY(viewer->isExpanded());
        QCOMPARE(viewer->tiles().size(), 2);
        AppWidget* photos = viewer->tiles().last();
        // Hands the controller a version directly, so the test does not wait for the version
        // check. The refresh must not lose it.
        photos->controller().ON_LatestVersionReceived(QStringLiteral("3.0.0"));
        // Added after the first scan, so its tile can come only from the refresh.
        fixture_->add(QStringLiteral("Notes.app"), QStringLiteral("notes"),
                      QStringLiteral("Viewer - notes"));

        QSignalSpy finished(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        QTest::keyClick(window_.get(), Qt::Key_F5);
        // Checked right after the key, before waiting: the signal must still be ahead, or wait
        // would run into its timeout.
        QVERIFY(page()->refreshArea()->isRefreshing());
        QVERIFY(finished.wait());
        QVERIFY(!page()->refreshArea()->isRefreshing());
        QCOMPARE(page()->scanGeneration(), 2);
        QVERIFY(viewer->isExpanded());
        QCOMPARE(tileTexts(viewer), (QStringList{"Media manager", "Notes", "Photos"}));
        // The same widget as before: a refresh reuses the tile of a bundle it finds again, even
        // though Notes has moved in front of it.
        QCOMPARE(viewer->tiles().last(), photos);
        // The key ends in the scan generation, so after the second scan it is the bundle's path
        // followed by "_2". The learnt version stays although the key changes.
        QCOMPARE(photos->controller().tileKey(), photos->app().bundle() + QStringLiteral("_2"));
        QCOMPARE(photos->controller().latestVersion(), QStringLiteral("3.0.0"));

        // A refresh that finds nothing leaves only the empty Frequently used section.
        fixture_->removeAll();
        QVERIFY(QFuture<void>(page()->ON_Refresh()).isStarted());
        // ON_Refresh was called directly, so the test waits for the scan count. The Viewer group
        // goes with this scan, and its section and tiles are not touched again.
        QTRY_COMPARE(page()->scanGeneration(), 3);
        QCOMPARE(titles(page()->sections()), QStringList{"Frequently used"});
        QVERIFY(page()->frequentlyUsedSection()->entries().empty());
    }

    // A download belongs to the page: hiding its tile with the filter, collapsing its
    // section and refreshing leave it running, a tile made again shows it, the file arrives.
    void downloadSurvivesFilterCollapseAndRefresh() {
        // The installer of this machine's processor.
        const QStringList files{QStringLiteral("Viewer - photos Installer-3.0.0.dmg"),
                                QStringLiteral("Viewer - photos Installer (arm64)-3.0.0.dmg")};
        RecordingDesktopActions desktop;
        // A reference to the live list, so paths opened later in the test show up in it.
        const QStringList& opened = desktop.opened;
        addDefaultApplications();
        start();
        CatalogueSection* viewer = page()->section(QStringLiteral("Viewer"));
        clickHeader(viewer);
        AppWidget* photos = viewer->tiles().last();
        QCOMPARE(photos->app().name(), QStringLiteral("photos"));
        // Makes 3.0.0 the latest version at once; that is the version whose installer initTestCase
        // put in the repository.
        photos->controller().ON_LatestVersionReceived(QStringLiteral("3.0.0"));
        skarvel::DownloadModel& model = photos->view()->downloadButton()->model();
        // Compares addresses: the button uses the model the page keeps under name and version, not
        // one of its own.
        QCOMPARE(&model, page()->downloads().find("photos", "3.0.0"));
        QSignalSpy finished(&model, &skarvel::DownloadModel::finished);
        photos->view()->downloadButton()->ON_DownloadClick();
        // Proves that bytes have arrived before the list is changed, so the steps below act on a
        // running download.
        QTRY_VERIFY_WITH_TIMEOUT(model.progress() > 0, 15000);

        // Matches the Finance application alone, so the Viewer section leaves the page together
        // with the tile that started the download.
        filter(QStringLiteral("ledger"));
        QVERIFY(page()->section(QStringLiteral("Viewer")) == nullptr);
        QVERIFY(model.isBusy());
        filter(QString());
        viewer = page()->section(QStringLiteral("Viewer"));
        // A click toggles, so the header is clicked only when the section came back open.
        if (viewer->isExpanded()) {
            clickHeader(viewer);
        }
        QVERIFY(viewer->tiles().isEmpty());
        QVERIFY(model.isBusy());
        // Refreshes while no tile shows the download, so the page alone keeps it going.
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QTRY_COMPARE(page()->scanGeneration(), 2);
        QVERIFY(model.isBusy());
        clickHeader(viewer);
        // A new tile shows the running download at once: its check does not wait for the
        // delay, and the ring is on screen as soon as the offer is.
        AppWidget* again = viewer->tiles().last();
        QVERIFY(!again->view()->versionCheck()->checkTimer().isActive());
        skarvel::DownloadButton* button = again->view()->downloadButton();
        // The new tile found the running model by name and version; a second model here would mean
        // a second download.
        QCOMPARE(&button->model(), &model);
        QTRY_VERIFY(button->indicator()->isVisible());
        // Still busy just before the wait below, so finished has not been emitted yet and wait
        // cannot miss it.
        QVERIFY(model.isBusy());

        QVERIFY(finished.wait(30000));
        // The first argument of the first emission.
        const auto outcome = finished.at(0).at(0).value<skarvel::DownloadOutcome>();
        QCOMPARE(outcome.kind, pkg_platform::FailureKind::none);
        QCOMPARE(outcome.error, QString());
        const QString path = outcome.path;
        const QString file = QFileInfo(path).fileName();
        // Either name will do, since it depends on the processor; the name found is printed on
        // failure.
        QVERIFY2(files.contains(file), qPrintable(file));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), kPhotosInstaller);
        // Opened exactly once, with the path of the saved file.
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(outcome.message, QStringLiteral("Saved %1 in Downloads").arg(file));
    }

    // The window opens on a folder that cannot be read: an empty catalogue with the reason
    // and a Retry, which scans again.
    void unreadableFolderShowsTheReasonAndRetries() {
        QTemporaryDir scratch;
        const QString root = scratch.filePath(QStringLiteral("Applications"));
        QVERIFY(QFile::link(root, root));  // a loop of links
        addDefaultApplications();
        // The fixture holds four applications, but the page is pointed at the looping link, so
        // none of them may appear.
        start(std::nullopt, root);
        // The prefix, the folder as given and the system's own text for the error.
        const QString reason = QStringLiteral("Cannot read ") + root +
                               QStringLiteral(": Too many levels of symbolic links");
        QCOMPARE(page()->scanError(), reason);
        QVERIFY(page()->applications().empty());
        QTRY_VERIFY(page()->scanMessage()->isVisible());
        QCOMPARE(page()->scanMessage()->message(), reason);
        QVERIFY(page()->sections().isEmpty());

        // Removes the link itself. The new one has the same path but leads to the fixture folder,
        // so Retry succeeds without the page learning a new root.
        QVERIFY(QFile::remove(root));
        QVERIFY(QFile::link(fixture_->root(), root));
        QSignalSpy finished(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        QTest::mouseClick(page()->scanMessage()->retryButton(), Qt::LeftButton);
        QVERIFY(finished.wait());
        QCOMPARE(page()->scanError(), QString());
        QVERIFY(page()->scanMessage()->isHidden());
        QCOMPARE(titles(page()->sections()), (QStringList{"Audio", "Finance", "Viewer"}));
    }

    // A refresh that cannot read the folder says so and keeps the last good list.
    void failedRefreshKeepsTheList() {
        QTemporaryDir scratch;
        const QString root = scratch.filePath(QStringLiteral("Applications"));
        // The page reads the fixture through a link, so the folder can vanish and return without
        // touching the bundles in it.
        QVERIFY(QFile::link(fixture_->root(), root));
        addDefaultApplications();
        start(std::nullopt, root);
        QCOMPARE(page()->scanGeneration(), 1);

        QVERIFY(QFile::remove(root));  // the folder is gone
        QSignalSpy finished(page()->refreshArea(), &skarvel::RefreshArea::refreshFinished);
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QVERIFY(finished.wait());
        QCOMPARE(page()->scanError(), QStringLiteral("Cannot read ") + root +
                                          QStringLiteral(": No such file or directory"));
        QVERIFY(page()->scanMessage()->isVisible());
        // A failed scan does not count: the generation stays at 1 and the four applications
        // remain.
        QCOMPARE(page()->scanGeneration(), 1);
        QCOMPARE(int(page()->applications().size()), 4);
        QCOMPARE(titles(page()->sections()), (QStringList{"Audio", "Finance", "Viewer"}));

        // Back again: the message goes with the next good scan.
        QVERIFY(QFile::link(fixture_->root(), root));
        QVERIFY(QFuture<void>(page()->ON_Refresh()).isStarted());
        // 2 and not 3, because the failed refresh in between was not counted.
        QTRY_COMPARE(page()->scanGeneration(), 2);
        QCOMPARE(page()->scanError(), QString());
        QVERIFY(page()->scanMessage()->isHidden());
    }

    // The refresh scans on a worker; one asked for while it runs joins it.
    void refreshWhileOneRunsJoinsIt() {
        addDefaultApplications();
        start();
        QFuture<void> first = page()->ON_Refresh();
        // Asked before the event loop turns again, so the scan is sure to be under way when the
        // second refresh is requested.
        QVERIFY(page()->isScanning());
        QFuture<void> second = page()->ON_Refresh();
        QTRY_VERIFY(first.isFinished() && second.isFinished());
        QVERIFY(!page()->isScanning());
        // One step up for two requests: both futures were served by the same scan.
        QCOMPARE(page()->scanGeneration(), 2);
        QCOMPARE(int(page()->applications().size()), 4);
        // A later one scans again.
        fixture_->add(QStringLiteral("Notes.app"), QStringLiteral("notes"),
                      QStringLiteral("Viewer - notes"));
        // Requested after the joined scan has ended, so it starts a scan of its own and finds the
        // fifth application.
        QFuture<void> third = page()->ON_Refresh();
        QTRY_VERIFY(third.isFinished());
        QCOMPARE(page()->scanGeneration(), 3);
        QCOMPARE(int(page()->applications().size()), 5);
    }

    void pullPastTheTopRefreshes() {
        addDefaultApplications();
        start();
        skarvel::RefreshArea* area = page()->refreshArea();
        QSignalSpy finished(area, &skarvel::RefreshArea::refreshFinished);
        // Half the distance, then a release; the second argument is true when the pull is let go.
        area->ON_Pull(skarvel::RefreshArea::kTriggerDistance / 2, false);
        area->ON_Pull(0, true);
        // Not pulled far enough: a refresh would be running from the release on.
        QVERIFY(!area->isRefreshing());
        QVERIFY(!area->indicator()->isVisible());
        QCOMPARE(page()->scanGeneration(), 1);
        // Passing the distance once is enough: the pull goes to one beyond it, falls back to 10
        // and is released at 0, and still refreshes.
        area->ON_Pull(skarvel::RefreshArea::kTriggerDistance + 1, false);
        area->ON_Pull(10, false);  // bouncing back
        area->ON_Pull(0, true);
        QVERIFY(area->isRefreshing());
        QVERIFY(area->indicator()->isVisible());
        QVERIFY(finished.wait());
        QCOMPARE(page()->scanGeneration(), 2);
        QVERIFY(!area->indicator()->isVisible());
    }

    // Both copies have the same name and description and differ only in their folder, so tiles
    // must not be merged by name.
    void twoCopiesOfABundleGiveTwoTiles() {
        fixture_->add(QStringLiteral("Tool.app"), QStringLiteral("tool"),
                      QStringLiteral("Tools - tool"));
        fixture_->add(QStringLiteral("Tool copy.app"), QStringLiteral("tool"),
                      QStringLiteral("Tools - tool"));
        start();
        CatalogueSection* tools = page()->section(QStringLiteral("Tools"));
        clickHeader(tools);
        QCOMPARE(tools->tiles().size(), 2);
        QStringList bundles;
        for (const AppWidget* tile : tools->tiles()) {
            bundles << QFileInfo(tile->app().bundle()).fileName();
        }
        // Equal descriptions leave the order of the two tiles open, so the names are sorted. The
        // space in "Tool copy.app" sorts before the dot in "Tool.app".
        bundles.sort();
        QCOMPARE(bundles, (QStringList{"Tool copy.app", "Tool.app"}));
    }

    // More tiles than the window holds: the list scrolls, and every tile keeps its height.
    void tilesKeepTheirHeightWhenTheListOverflows() {
        fixture_->add(QStringLiteral("Ledger.app"), QStringLiteral("ledger"),
                      QStringLiteral("Finance - ledger"));
        for (int i = 0; i < 30; ++i) {
            // Pads to two digits: tool00 to tool29.
            const QString name = QStringLiteral("tool%1").arg(i, 2, 10, QLatin1Char('0'));
            fixture_->add(name + QStringLiteral(".app"), name, QStringLiteral("Tools - ") + name);
        }
        start();
        CatalogueSection* finance = page()->section(QStringLiteral("Finance"));
        clickHeader(finance);
        AppWidget* ledger = finance->tiles().first();
        QTRY_VERIFY(ledger->height() > 0);
        const int height = ledger->height();
        QVERIFY(height >= 48);
        // With one open tile everything fits, so the height noted above is the one without
        // overflow.
        QCOMPARE(page()->refreshArea()->verticalScrollBar()->maximum(), 0);

        // Thirty tiles of at least 48 pixels need 1440, more than the 700 of the window. A layout
        // that squeezed them instead of scrolling would change the ledger tile's height.
        clickHeader(page()->section(QStringLiteral("Tools")));
        QTRY_VERIFY(page()->refreshArea()->verticalScrollBar()->maximum() > 0);
        // Lets a pending layout pass finish before the heights are compared.
        QCoreApplication::processEvents();
        QCOMPARE(ledger->height(), height);
        const QList<AppWidget*> tools = page()->section(QStringLiteral("Tools"))->tiles();
        QCOMPARE(tools.size(), 30);
        for (const AppWidget* tile : tools) {
            QCOMPARE(tile->height(), tile->sizeHint().height());
            QVERIFY(tile->height() >= 48);
        }
    }

    void trackpadPullRefreshesMouseWheelScrolls() {
        for (int i = 0; i < 30; ++i) {
            const QString name = QStringLiteral("tool%1").arg(i, 2, 10, QLatin1Char('0'));
            fixture_->add(name + QStringLiteral(".app"), name, QStringLiteral("Tools - ") + name);
        }
        start();
        clickHeader(page()->section(QStringLiteral("Tools")));
        skarvel::RefreshArea* area = page()->refreshArea();
        QScrollBar* bar = area->verticalScrollBar();
        // The first notch down needs room to scroll, so wait until the list overflows.
        QTRY_VERIFY(bar->maximum() > 0);
        QWidget* viewport = area->viewport();
        QSignalSpy finished(area, &skarvel::RefreshArea::refreshFinished);

        // A mouse wheel scrolls; turned on at the top it neither pulls nor refreshes.
        wheel(viewport, Qt::NoScrollPhase, QPoint(), QPoint(0, -120));
        // An angle delta of 120 is one notch of a usual wheel; the negative one moved the list
        // down.
        QVERIFY(bar->value() > 0);
        // Twenty notches back for one forward: the surplus pushes against the top, where a
        // trackpad would start a pull.
        for (int i = 0; i < 20; ++i) {
            wheel(viewport, Qt::NoScrollPhase, QPoint(), QPoint(0, 120));
        }
        QCOMPARE(bar->value(), 0);
        QCOMPARE(area->trackpadPull(), 0.0);
        // Gives a refresh that was only queued the chance to start before the check.
        QCoreApplication::processEvents();
        QVERIFY(!area->isRefreshing());
        QCOMPARE(page()->scanGeneration(), 1);

        // Two fingers moving away from the top scroll the list.
        wheel(viewport, Qt::ScrollBegin, QPoint(), QPoint());
        wheel(viewport, Qt::ScrollUpdate, QPoint(0, -30), QPoint(0, -90));
        wheel(viewport, Qt::ScrollEnd, QPoint(), QPoint());
        QVERIFY(bar->value() > 0);
        QCOMPARE(area->trackpadPull(), 0.0);
        // Back to the top, where the next gesture has to begin to count as a pull.
        bar->setValue(0);

        // Pulled past the top: the list follows the fingers, and refreshes on release.
        wheel(viewport, Qt::ScrollBegin, QPoint(), QPoint());
        // Five moves of 40 pixels, 200 in all, must bring the pull to at least kTriggerDistance.
        for (int i = 0; i < 5; ++i) {
            wheel(viewport, Qt::ScrollUpdate, QPoint(0, 40), QPoint(0, 120));
        }
        QVERIFY(area->trackpadPull() >= skarvel::RefreshArea::kTriggerDistance);
        // The content itself is shifted down by the rounded pull, while the scroll bar stays at 0.
        QCOMPARE(area->widget()->y(), qRound(area->trackpadPull()));
        QCOMPARE(bar->value(), 0);
        QVERIFY(!area->isRefreshing());
        // The first momentum event means the fingers have left the trackpad, so it serves as the
        // release.
        wheel(viewport, Qt::ScrollMomentum, QPoint(0, 20), QPoint(0, 60));
        QVERIFY(area->isRefreshing());
        // Momentum after the release neither pulls nor refreshes again.
        wheel(viewport, Qt::ScrollMomentum, QPoint(0, 20), QPoint(0, 60));
        wheel(viewport, Qt::ScrollEnd, QPoint(), QPoint());
        QVERIFY(finished.wait());
        QCOMPARE(page()->scanGeneration(), 2);
        // The list returns to its place some time after the release, hence the polling.
        QTRY_COMPARE(area->trackpadPull(), 0.0);
        QCOMPARE(area->widget()->y(), 0);
        // The momentum and end events after the release must not have added a second refresh.
        QCOMPARE(finished.size(), 1);

        // A short pull bounces back without a refresh.
        wheel(viewport, Qt::ScrollBegin, QPoint(), QPoint());
        // A single move of 40 pixels stays short of the trigger, so the release below starts
        // nothing.
        wheel(viewport, Qt::ScrollUpdate, QPoint(0, 40), QPoint(0, 120));
        QVERIFY(area->trackpadPull() > 0);
        wheel(viewport, Qt::ScrollEnd, QPoint(), QPoint());
        QVERIFY(!area->isRefreshing());
        QTRY_COMPARE(area->trackpadPull(), 0.0);
        QCOMPARE(page()->scanGeneration(), 2);
    }

    void darkModeToggleHasNoTooltip() {
        start();
        auto* toggle = page()->findChild<pkg_dark_mode::ZMDarkModeToggleButton*>();
        QVERIFY(toggle != nullptr);
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Dark mode"));
        QCOMPARE(toggle->toolTip(), QString());
        // Neither Qt's tooltip nor the widget library's own may be attached; the accessible name
        // still tells a screen reader what the button is.
        QVERIFY(toggle->findChild<pkg_widgets::ZMTooltip*>() == nullptr);
    }

    // Mails that did not go wait in the outbox; the footer says how many, with Retry, and
    // goes on counting them while Retry sends them again.
    void waitingFeedbackMailsInTheFooter() {
        start();
        // The page's footer has its own status widget. The rest of the test builds a separate one,
        // on a mailer whose server and outbox folder it controls.
        QVERIFY(page()->footer()->findChild<skarvel::OutboxStatus*>() != nullptr);

        QTemporaryDir folder;
        // Nothing listens on the closed port, so each attempt fails and the mail stays in the
        // outbox.
        skarvel::FeedbackMailer mailer(
            skarvel::FeedbackData(QStringLiteral("noreply@skarvel.test"),
                                  QStringLiteral("feedback@skarvel.test"), {}),
            pkg_platform::SmtpSettings{QStringLiteral("127.0.0.1"), socket_fixtures::closedPort(),
                                       QString(), 1000, 30000, QString()},
            folder.path());
        QWidget footer;
        // Owned by footer. footer is declared after mailer and so destroyed before it, which keeps
        // the note from outliving the mailer it points to.
        auto* note = new skarvel::OutboxStatus(&mailer, &footer);
        footer.show();
        // The footer is on screen, so it is the note that hides itself while no mail waits.
        QVERIFY(!note->isVisible());
        const pkg_core::ZMBuildVersion version(
            QStringLiteral("skarvel"), QStringLiteral("Build 2026-09-29 - 05:46:52"),
            QStringLiteral("Revision 49193"), QStringLiteral("Version 1.1.19"));
        mailer.send(version, QStringLiteral("one"), QByteArray("png"));
        mailer.send(version, QStringLiteral("two"), QByteArray("png"));
        QTRY_COMPARE_WITH_TIMEOUT(mailer.waiting().size(), 2, 30000);
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->label()->text(), QStringLiteral("2 feedback mails waiting"));
        QVERIFY(!note->label()->toolTip().isEmpty());

        // Created after both first attempts have ended, so that it counts the outcomes of the
        // retried mails.
        QSignalSpy finished(&mailer, &skarvel::FeedbackMailer::finished);
        QTest::mouseClick(note->retryButton(), Qt::LeftButton);
        // On their way again, and still counted until they have gone.
        QCOMPARE(mailer.waiting(), QStringList());
        QVERIFY(note->isVisible());
        QCOMPARE(note->label()->text(), QStringLiteral("2 feedback mails waiting"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        // The second argument tells whether the mail went; with the port still closed, both
        // attempts fail again.
        QVERIFY(!finished[0][1].toBool() && !finished[1][1].toBool());
        QVERIFY(note->isVisible());
        // The tooltip gives the reason of the latest failure, the third argument of the last
        // signal.
        QCOMPARE(note->label()->toolTip(), finished[1][2].toString());
        QVERIFY(!note->refusalLabel()->isVisible());
        // One mail takes the singular.
        QCOMPARE(skarvel::OutboxStatus::text(1), QStringLiteral("1 feedback mail waiting"));
    }

    // At start the page removes the partial downloads of this program left more than a week
    // ago, and nothing of the user's that looks like one.
    void startRemovesOnlyItsOwnStalePartialDownloads() {
        const QDir downloads(QDir::home().filePath(QStringLiteral("Downloads")));
        QVERIFY(downloads.mkpath(QStringLiteral(".")));
        // The marker first, then the address and the etag, each on its own line.
        const QByteArray ours =
            QByteArray(pkg_platform::PartialDownload::kMetaMarker) +
            "\nhttp://127.0.0.1/installers/photos/versions/3.0.0/photos.dmg\n\"etag\"\n";
        const QStringList stale{".photos.dmg.part", ".photos.dmg.part.meta"};
        // Eight days, one more than the week after which a partial download counts as stale.
        QVERIFY(writeAged(downloads, stale[0], "partial", 8));
        QVERIFY(writeAged(downloads, stale[1], ours, 8));
        // A hidden part without a meta of ours, and a part the user named so.
        const QStringList users{".thesis.part", "notes.dmg.part", "notes.dmg.part.meta"};
        QVERIFY(writeAged(downloads, users[0], "chapter one", 8));
        QVERIFY(writeAged(downloads, users[1], "notes", 8));
        QVERIFY(writeAged(downloads, users[2], ours, 8));

        // The files have to be in place before this, as the clean-up begins when the page starts.
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(downloads.filePath(stale[0])) &&
                                     !QFile::exists(downloads.filePath(stale[1])),
                                 30000);
        // The clean-up runs on the pool; once it has ended, what it kept is final.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        for (const QString& name : users) {
            QVERIFY2(QFile::exists(downloads.filePath(name)), qPrintable(name));
            // Removed by hand, since these lie in the Downloads folder and cleanup does not touch
            // them.
            QVERIFY(QFile::remove(downloads.filePath(name)));
        }
    }

    void keyboard() {
        addDefaultApplications();
        start();
        // The platform's usual key for Find moves the focus to the filter field.
        QTest::keySequence(window_.get(), QKeySequence::Find);
        QTRY_COMPARE(QApplication::focusWidget(), page()->listFilter()->input()->field());

        // Tab walks the headers in display order; Enter opens a section, Down reaches its tiles.
        CatalogueSection* audio = page()->section(QStringLiteral("Audio"));
        audio->header()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(audio->header(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page()->section(QStringLiteral("Finance"))->header());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(page()->section(QStringLiteral("Finance"))->isExpanded());
        // Down steps from an open section's header to its first tile; past the last tile it goes
        // on to the next header.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(),
                 page()->section(QStringLiteral("Finance"))->tiles().first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), page()->section(QStringLiteral("Viewer"))->header());
        // Back from the Viewer header to the ledger tile, which Enter then starts. Key_Enter is
        // the keypad's key, while Key_Return above is the main one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QTRY_COMPARE(fixture_->launches(), QStringList{"ledger"});
    }

    void footer() {
        // No bundles were added, so the page has an empty catalogue.
        start();
        auto* about = page()->footer()->findChild<pkg_widgets::ZMAbout*>();
        QVERIFY(about != nullptr);
        QCOMPARE(about->tooltip()->currentMessage(), QStringLiteral("About Skarvel"));
        auto* line = page()->footer()->findChild<pkg_widgets::ZMBuildVersionText*>();
        QCOMPARE(line->text()->text(),
                 QStringLiteral(
                     "Build 2026-09-29 - 05:46:52 \u2022 Revision 49193 \u2022 Version 1.1.19"));
        // Found by object name, so the test needs neither class. Both must have an accessible name
        // and a tooltip with text.
        for (const char* name : {"ZMPubDevPage", "FeedbackButton"}) {
            auto* button = page()->footer()->findChild<QWidget*>(QLatin1String(name));
            QVERIFY(button != nullptr);
            QVERIFY(!button->accessibleName().isEmpty());
            auto* tip = button->findChild<pkg_widgets::ZMTooltip*>();
            QVERIFY(tip != nullptr);
            // Called by hand, since no pointer hovers over the button, and the message is read
            // afterwards.
            tip->render();
            QVERIFY(!tip->currentMessage().isEmpty());
        }
        // No applications: no sections at all, only the footer.
        QVERIFY(page()->sections().isEmpty());

        // Mails waiting in the outbox take room from the build line, not from the window.
        auto* outbox = page()->footer()->findChild<skarvel::OutboxStatus*>();
        // The text for twelve mails is set straight on the label, so no mail has to fail first.
        outbox->label()->setText(skarvel::OutboxStatus::text(12));
        outbox->show();
        // A wider minimum would force the window beyond its default width; the build line has to
        // give way instead.
        QVERIFY(page()->footer()->minimumSizeHint().width() <=
                skarvel::RestoredGeometry::kDefaultWidth);
    }
};

// TestMyPage uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, as
// the next line does.
SKARVEL_TEST_MAIN(TestMyPage)
#include "test_my_page.moc"
