/*
 * Keeps a background count of the available updates for the listed applications and shows it in
 * the summary, window title, badge and tray. Rounds of checks start from the first-round timer, a
 * new list, the periodic timer or the network's return. Answers lead through a short timer to
 * recount(), which replaces the list of updates and refreshes the displays only when that list
 * changed. The end of a round goes to onIdle(), which recounts at once, sends the notification and
 * arms the next periodic check. Downloads work on a copy of the list and borrow the summary for
 * their progress until they finish.
 */
#include "pages/page_updates.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#ifdef SKARVEL_HAS_NETWORK_INFORMATION
#include <QNetworkInformation>
#endif

#include "models/download_batch.h"
#include "models/download_register.h"
#include "models/skipped_updates.h"
#include "models/update_notices.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core_ui/navigation/navigator_key.h"
#include "pkg_core_ui/preferences/zm_preferences.h"
#include "pkg_core_ui/utils/desktop_actions.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/services/zm_repository_reach.h"
#include "pkg_widgets/services/zm_update_checks.h"
#include "services/update_surface.h"
#include "widgets/updates_summary.h"

namespace skarvel {

namespace {
constexpr qint64 kMinimumIntervalMs = 60 * 1000;
constexpr int kOutcomeBarMs = 15000;
constexpr qsizetype kQuotedSetting = 40;
constexpr int kRecountMs = 50;

std::vector<pkg_core::ZMBuildVersion> recordsOf(const std::vector<AppInfo>& applications) {
    std::vector<pkg_core::ZMBuildVersion> records;
    records.reserve(applications.size());
    for (const AppInfo& app : applications) {
        records.push_back(recordOf(app));
    }
    return records;
}

// Compares length, order, bundle and version, so a newer version of the same application counts as
// a change. The four-iterator form of std::equal gives false for lists of different length instead
// of reading past the shorter one.
bool sameUpdates(const std::vector<AvailableUpdate>& a, const std::vector<AvailableUpdate>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.app.bundle() == y.app.bundle() && x.version == y.version;
    });
}
}  // namespace

const QString PageUpdates::kIntervalKey = QStringLiteral("updates/checkIntervalHours");

qint64 PageUpdates::intervalMsFor(const std::optional<QString>& text, QString* problem) {
    // 4 hours give 4 * 3600 * 1000 = 14,400,000 ms.
    const qint64 fallback = qint64(kDefaultIntervalHours * 3600 * 1000);
    if (!text.has_value()) {
        return fallback;
    }
    bool ok = false;
    const double hours = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hours) || hours < 0) {
        if (problem != nullptr) {
            const QString shown = text->size() > kQuotedSetting
                                      ? text->left(kQuotedSetting) + QStringLiteral("…")
                                      : *text;
            *problem = QStringLiteral(
                           "The setting %1 is \"%2\", not a number of hours from 0 "
                           "up: checking every %3 hours.")
                           .arg(kIntervalKey, shown)
                           .arg(kDefaultIntervalHours);
        }
        return fallback;
    }
    // Zero means never and must return before the clamp below, which would turn it into a check
    // every minute.
    if (hours == 0) {
        return 0;
    }
    const double ms = hours * 3600 * 1000;
    const double longest = double(std::numeric_limits<int>::max());
    // The clamp works on doubles, before the conversion, so a huge number cannot overflow the
    // integer. 0.001 hours is 3,600 ms and becomes 60,000; 1000 hours is 3,600,000,000 ms and
    // becomes 2,147,483,647, nearly 25 days.
    return qint64(qBound(double(kMinimumIntervalMs), ms, longest));
}

PageUpdates::PageUpdates(QWidget* page, pkg_widgets::ZMRepositoryReach& reach,
                         DownloadRegister& downloads, QWidget* summaryParent)
    : QObject(page), page_(page), reach_(&reach), downloads_(&downloads) {
    // The tiles below the page take their answers from these checks.
    checks_ = &pkg_state_management::ZMProvider<pkg_widgets::ZMUpdateChecks>::provide(
        page, [](QObject*) { return std::make_unique<pkg_widgets::ZMUpdateChecks>(); });
    checks_->setReach(&reach);
    summary_ = new UpdatesSummary(summaryParent);
    surface_ = UpdateSurface::make({[this] { openWindow(); }, [this] { downloadAll(); }});

    // Answers come in quick succession: counted at most every few frames, not for each.
    recount_.setSingleShot(true);
    recount_.setInterval(kRecountMs);
    connect(&recount_, &QTimer::timeout, this, &PageUpdates::recount);
    auto recountSoon = [this] {
        // A running timer is left alone: restarting it with each answer would put the recount off
        // for as long as answers keep coming. Answers at 0, 20 and 40 ms lead to one recount at
        // about 50 ms.
        if (!recount_.isActive()) {
            recount_.start();
        }
    };
    connect(checks_, &pkg_widgets::ZMUpdateChecks::answered, &recount_, recountSoon);
    connect(checks_, &pkg_widgets::ZMUpdateChecks::idle, this, &PageUpdates::onIdle);
    connect(&SkippedUpdates::instance(), &SkippedUpdates::changed, &recount_, recountSoon);
    connect(reach_, &pkg_widgets::ZMRepositoryReach::changed, this, [this] {
        if (reach_->isUnreachable()) {
            watchNetwork();
        }
    });
    connect(summary_, &UpdatesSummary::downloadAllRequested, this, &PageUpdates::downloadAll);
    connect(summary_, &UpdatesSummary::cancelRequested, this, &PageUpdates::cancelDownloadAll);

    // After start, as the tiles do: the first frames ask nothing of the network.
    firstRound_.setSingleShot(true);
    connect(&firstRound_, &QTimer::timeout, this, &PageUpdates::startFirstRound);
    firstRound_.start(pkg_widgets::ZMPubDevVersion::checkDelayMs());
    // Single shot, because onIdle() arms it again after each round. The interval therefore runs
    // from the end of a round, and a slow round is not overtaken by the next timeout.
    periodic_.setSingleShot(true);
    connect(&periodic_, &QTimer::timeout, this, &PageUpdates::checkAgain);
}

// Defined here because the header only forward-declares UpdateSurface, and the unique_ptr needs
// the complete type to delete it.
PageUpdates::~PageUpdates() = default;

// Before the first round the list is only stored, and startFirstRound() picks it up. The recount
// does not wait for new answers, so updates of applications no longer listed disappear at once.
void PageUpdates::setApplications(const std::vector<AppInfo>& applications) {
    applications_ = applications;
    if (started_) {
        checks_->checkAll(recordsOf(applications_));
    }
    recount();
}

void PageUpdates::startFirstRound() {
    started_ = true;
    checks_->checkAll(recordsOf(applications_));
}

void PageUpdates::checkAgain() {
    if (!started_) {
        // A call before the first round brings that round forward. Stopping its timer keeps it
        // from running a second time.
        firstRound_.stop();
        startFirstRound();
        return;
    }
    checks_->checkAgain();
}

void PageUpdates::recount() {
    // A direct call does the work of a pending timeout, so that one is dropped.
    recount_.stop();
    std::vector<AvailableUpdate> now = availableUpdates(applications_, checks_->answers());
    if (sameUpdates(now, available_)) {
        return;
    }
    // Must be stored before showCount(), which reads the new count from it. The signal follows a
    // changed list, not only a changed number: one update going from 1.2.0 to 1.3.0 emits
    // countChanged(1) again.
    available_ = std::move(now);
    showCount();
    emit countChanged(count());
}

void PageUpdates::showCount() {
    // A running batch takes over the summary only; title, badge and tray go on showing the number
    // of updates.
    if (batch_ != nullptr && batch_->isRunning()) {
        summary_->showProgress(batch_->progressText());
    } else {
        summary_->showCount(count());
    }
    const QString title = windowTitleFor(count());
    if (QWidget* window = mainWindow()) {
        window->setWindowTitle(title);
    }
    surface_->setBadge(count());
    surface_->setTray(count(), title);
}

void PageUpdates::onIdle() {
    // The last answers may still be waiting for the recount timer. Without this call the notices
    // below would be chosen from an outdated list.
    recount();
    const QWidget* window = mainWindow();
    const std::vector<AvailableUpdate> fresh =
        UpdateNotices::take(available_, window != nullptr && window->isActiveWindow());
    if (!fresh.empty()) {
        surface_->notify(QStringLiteral("Skarvel"), UpdateNotices::text(fresh));
    }
    armPeriodic();
    // Off the start-up path: from now on the network's return asks again.
    watchNetwork();
}

void PageUpdates::armPeriodic() {
    QString problem;
    const qint64 ms = intervalMsFor(pkg_core_ui::ZMPreferences::getString(kIntervalKey), &problem);
    if (!problem.isEmpty()) {
        pkg_core::toDeveloperConsole(problem);
    }
    // With 0 no timer is left to read the preference again, so a later change takes effect once a
    // round started in another way has ended.
    if (ms == 0) {
        periodic_.stop();
        return;
    }
    // The cast loses nothing, since intervalMsFor() returns at most the largest int.
    periodic_.start(int(ms));
}

void PageUpdates::watchNetwork() {
#ifdef SKARVEL_HAS_NETWORK_INFORMATION
    // Where the system has no backend, the network's return goes unnoticed: Retry and the
    // periodic check remain.
    if (networkWatched_) {
        return;
    }
    // Set before loading, so a backend that failed to load is not tried again on each idle.
    networkWatched_ = true;
    if (!QNetworkInformation::loadDefaultBackend()) {
        return;
    }
    // Holds the last known state, so that only a change to Online starts a check, not each report.
    // Online, Local, Online gives one check, at the last step.
    auto online = std::make_shared<bool>(QNetworkInformation::instance()->reachability() ==
                                         QNetworkInformation::Reachability::Online);
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this, online](QNetworkInformation::Reachability reachability) {
                const bool now = reachability == QNetworkInformation::Reachability::Online;
                if (now && !*online) {
                    checkAgain();
                    if (reach_->isUnreachable()) {
                        reach_->requestRecheck();
                    }
                }
                *online = now;
            });
#endif
}

void PageUpdates::downloadAll() {
    if ((batch_ != nullptr && batch_->isRunning()) || available_.empty()) {
        return;
    }
    // The batch gets its own copy of the updates, so a recount during the downloads does not alter
    // what is being fetched.
    std::vector<DownloadBatch::Item> items;
    for (const AvailableUpdate& update : available_) {
        items.push_back({update.app, update.version});
    }
    batch_ =
        new DownloadBatch(*downloads_, std::move(items), DownloadModel::AfterDownload::keep, this);
    connect(batch_, &DownloadBatch::progressed, this, &PageUpdates::showCount);
    connect(batch_, &DownloadBatch::finished, this, [this, batch = batch_.data()] {
        QString shown;
        // The first outcome with a path is the file to reveal. If no download left one, the
        // message bar appears without the button.
        for (const auto& [index, outcome] : batch->outcomes()) {
            if (!outcome.path.isEmpty()) {
                shown = outcome.path;
                break;
            }
        }
        if (page_ != nullptr) {
            pkg_application_scaffold::ZMMessageBar::Action action;
            if (!shown.isEmpty()) {
                action = {QStringLiteral("Show in folder"),
                          [shown] { pkg_core_ui::DesktopActions::current().reveal(shown); }};
            }
            pkg_application_scaffold::ZMMessageBar::show(page_, batch->summary(), kOutcomeBarMs,
                                                         action);
        }
        // The batch is still emitting its signal here, so it may be deleted only once control is
        // back in the event loop. Until then batch_ is not null, and showCount() returns to the
        // plain count only if isRunning() is already false.
        batch->deleteLater();
        showCount();
    });
    // Started after the connections are made, so that nothing emitted during start() is missed.
    batch_->start();
    showCount();
}

DownloadBatch* PageUpdates::batch() const {
    return batch_.data();
}

void PageUpdates::cancelDownloadAll() {
    if (batch_ != nullptr) {
        batch_->cancel();
    }
}

QWidget* PageUpdates::mainWindow() const {
    // The navigator's window comes first, the page's own is the fallback. Callers must expect
    // null, as both can be gone.
    if (QWidget* root = pkg_core_ui::NavigatorKey::currentContext()) {
        return root->window();
    }
    return page_ != nullptr ? page_->window() : nullptr;
}

void PageUpdates::openWindow() {
    QWidget* window = mainWindow();
    if (window == nullptr) {
        return;
    }
    // show() alone does not bring a minimized window back, so its state is restored first.
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace skarvel
