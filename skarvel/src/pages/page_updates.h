#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "models/available_updates.h"
#include "vo/app_info.h"

namespace pkg_widgets {
class ZMRepositoryReach;
class ZMUpdateChecks;
}  // namespace pkg_widgets

namespace skarvel {

class DownloadBatch;
class DownloadRegister;
class UpdateSurface;
class UpdatesSummary;

// The page's updates beyond its tiles: every listed application checked in the background
// once after start, after each scan, every few hours (the preference
// "updates/checkIntervalHours", 4 by default, 0 for never) and when the system reports the
// network back; the number of available updates in the app bar (with Download all), the
// window title, the Dock badge and the tray; one notification for each newly found version.
class PageUpdates : public QObject {
    Q_OBJECT

public:
    static const QString kIntervalKey;  // "updates/checkIntervalHours"
    static constexpr double kDefaultIntervalHours = 4;

    // The check interval a preference's text asks for, in milliseconds: 0 for never; a text
    // that is no number of hours from 0 up gives the default and *problem says why. Between
    // one minute and the longest a timer waits.
    static qint64 intervalMsFor(const std::optional<QString>& text, QString* problem = nullptr);

    // Provides the checks to the tiles below page; the summary is made for its app bar.
    PageUpdates(QWidget* page, pkg_widgets::ZMRepositoryReach& reach, DownloadRegister& downloads,
                QWidget* summaryParent);
    ~PageUpdates() override;

    UpdatesSummary* summary() const { return summary_; }
    pkg_widgets::ZMUpdateChecks& checks() const { return *checks_; }

    // A scan's list: checked at once, or with the first round once it is time.
    void setApplications(const std::vector<AppInfo>& applications);

    // Available, not skipped, in the list's order.
    const std::vector<AvailableUpdate>& available() const { return available_; }
    int count() const { return int(available_.size()); }

    // Downloads every available installer (kept, not opened), at most two at a time.
    void downloadAll();
    void cancelDownloadAll();
    DownloadBatch* batch() const;

    // The periodic check's timer (its interval is re-read from the preference each time).
    const QTimer& periodicTimer() const { return periodic_; }
    // Checks every application again now, as the timer and the network's return do.
    void checkAgain();

signals:
    void countChanged(int count);

private:
    void startFirstRound();
    void recount();
    void onIdle();
    void armPeriodic();
    void watchNetwork();
    void showCount();
    void openWindow();
    QWidget* mainWindow() const;

    QPointer<QWidget> page_;
    pkg_widgets::ZMRepositoryReach* reach_;
    DownloadRegister* downloads_;
    pkg_widgets::ZMUpdateChecks* checks_;
    UpdatesSummary* summary_;
    std::unique_ptr<UpdateSurface> surface_;
    std::vector<AppInfo> applications_;
    std::vector<AvailableUpdate> available_;
    QTimer firstRound_;
    QTimer periodic_;
    QTimer recount_;
    bool started_ = false;
    bool networkWatched_ = false;
    QPointer<DownloadBatch> batch_;
};

}  // namespace skarvel
